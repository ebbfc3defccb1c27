#pragma once
// A file source serving the members of one RAR archive through the RAR kit.

#include <cstdint>
#include <list>
#include <string>
#include <unordered_set>

#include "files/FileSystem.h"

class FileData;

// One listed member: its name as the archive stores it and its unpacked size.
struct RarEntry {
    std::string name;
    uint32_t unpackedSize;
};

class RarFileSystem : public FileSystem {
public:
    // Lists the archive; the source fails when nothing could be listed.
    explicit RarFileSystem(const std::string& archivePath);
    ~RarFileSystem() override;

    bool isOk() override { return failed == 0; }
    // The member whose name matches case-insensitively, '/' and '\\' alike; null when the
    // archive does not hold it or it cannot be extracted.
    FileData* getFile(const std::string& name) override;

    const std::list<RarEntry>& getEntries() const { return entries; }

private:
    std::string fileName;
    std::list<RarEntry> entries;
    uint8_t failed = 1;
    // The entries' names in the kit's folded form: absent names are answered without a pass
    // over the archive.
    std::unordered_set<std::string> foldedNames;
};

// Registers a RAR archive as a file source; false when it could not be listed.
bool addRarSource(const char* archivePath);
