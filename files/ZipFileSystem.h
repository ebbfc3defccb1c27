#pragma once
// A file source serving the members of one ZIP archive, stored or deflated.

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "files/FileSystem.h"
#include "files/ZipRecords.h"

class ArchiveFile;
class FileData;

// One central directory record: the name with ASCII capitals lowered (separators as stored)
// and the whole record.
struct ZipEntry {
    std::string name;
    ZipCentralHeader header;
};

class ZipFileSystem : public FileSystem {
public:
    // Reads the archive's central directory and prints "Added zip source: PATH" once the file
    // could be opened.
    explicit ZipFileSystem(const std::string& archivePath);
    ~ZipFileSystem() override;
    // The index points into the entry list: a copy would point into the original's.
    ZipFileSystem(const ZipFileSystem&) = delete;
    ZipFileSystem& operator=(const ZipFileSystem&) = delete;

    bool isOk() override { return failed == 0; }
    // The member whose name matches case-insensitively, with '\\' taken as '/'; null when the
    // archive does not hold it or it cannot be read.
    FileData* getFile(const std::string& name) override;

    const std::list<ZipEntry>& getEntries() const { return entries; }
    // The lookup key of a requested name: '\\' becomes '/', A to Z are lowered.
    static std::string lookupKey(const std::string& name);

private:
    void readDirectory(const ArchiveFile& archive);
    void walkDirectory(const ArchiveFile& archive, uint32_t directoryOffset);
    FileData* readEntry(const ZipCentralHeader& header);

    std::string fileName;
    std::list<ZipEntry> entries;
    uint8_t failed = 1;
    // Names to the first entry of that name in directory order; points into entries.
    std::unordered_map<std::string_view, const ZipEntry*> index;
};

// Registers a ZIP archive as a file source; false when its directory could not be read.
bool addZipSource(const char* archivePath);
