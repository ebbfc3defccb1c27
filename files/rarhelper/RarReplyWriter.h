#pragma once
// The helper's side of the reply protocol (files/RarProtocol.h): runs the libarchive work and
// writes what it finds to a descriptor, the member's data as libarchive decodes it.

#include <string>

class RarReplyWriter {
public:
    explicit RarReplyWriter(int output) : output_(output) {}

    // The archive's listing; false when nothing could be listed or a write failed.
    bool listing(int archive);
    // One member; false when it cannot be extracted or a write failed.
    bool member(int archive, const std::string& name);

private:
    int output_;
};
