#pragma once
// The RAR helper program built into the library: its bytes (linked into every program that
// reads RAR archives, wherever it was built or installed) and the sealed memory file the kit
// starts it from, so that no helper has to be found on disk.

#include <cstddef>
#include <string>

#include <sys/types.h>

#include "base/FileDescriptor.h"

// The bytes of shadowkit-rar-helper as it was built with the library (a generated source).
extern const unsigned char kBuiltInRarHelper[];
extern const size_t kBuiltInRarHelperSize;

// What the helper starts with as its standard input and output, and the built-in copy's number.
constexpr int kBuiltInHelperDescriptor = 3;

// The built-in copy in a memory file (memfd), written once, sealed against any change, never
// shared with a program the kit does not start. Not thread-safe: the helper pool guards it.
class BuiltInRarHelper {
public:
    // The memory file's descriptor (at least kBuiltInHelperDescriptor), made on first use and
    // made again when the program closed it behind the kit's back; -1 with the reason (one
    // clause, no prefix) when none can be made.
    int descriptor(std::string& problem);

private:
    bool stillOurs() const;

    FileDescriptor file_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};
