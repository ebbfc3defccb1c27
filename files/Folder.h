#pragma once
// A file source over a directory: a name is looked up under the folder's path.

#include <string>

#include "files/FileSystem.h"

class Folder : public FileSystem {
public:
    explicit Folder(const std::string& path) : path(path) {}

    bool isOk() override { return true; }
    // The file path/name when it exists, null otherwise.
    FileData* getFile(const std::string& name) override;

private:
    std::string path;
};
