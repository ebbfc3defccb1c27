#pragma once
// The interface of a file source: a folder, a ZIP or a RAR archive.

#include <string>

class FileData;

class FileSystem {
public:
    virtual ~FileSystem() {}
    // True when the source opened successfully.
    virtual bool isOk() { return false; }
    // A new FileData owned by the caller when the source holds the name, null otherwise. The
    // kit's sources may be asked from several threads at once; a source of one's own that is
    // registered while threads look files up must be too.
    virtual FileData* getFile(const std::string& name) = 0;
};
