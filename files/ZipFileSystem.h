#pragma once
// A file source serving the members of one ZIP archive, stored or deflated.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileSystem.h"
#include "files/ZipRecords.h"

class ArchiveFile;
class FileData;
class ZipMemberReader;

// One central directory record: the name with ASCII capitals lowered (separators as stored),
// the whole record, and the member's sizes and place as the archive means them: from the ZIP64
// extra field where the record holds 0xFFFFFFFF, and the local header's offset from the start
// of the file, data before the archive that its offsets leave out counted.
struct ZipEntry {
    std::string name;
    ZipCentralHeader header;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint64_t localHeaderOffset = 0;
};

// The archive stays open while the source lives (one descriptor per source, none when the
// archive did not open): a member is read from the file whose directory was read, even after the
// path is removed or names another file. A member read fails once that file has changed in place
// (its size or modification time differs from when the directory was read). getFile may be
// called from many threads at once.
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
    // Whether the file has an end record (an archive of no members has one): a file without
    // one (not a ZIP archive, or cut short) is a source that serves nothing.
    bool hasDirectory() const { return directoryFound; }
    // Whether the archive was refused whole (isOk false) because a member's name is 1,024 bytes
    // or more.
    bool hasOverlongName() const { return overlongName; }
    // The lookup key of a requested name: '\\' becomes '/', A to Z are lowered.
    static std::string lookupKey(const std::string& name);

private:
    void readDirectory();
    void walkDirectory(uint64_t directoryOffset, uint64_t shift, bool zip64);
    void buildIndex();
    FileData* readEntry(const ZipEntry& entry);

    std::string fileName;
    std::list<ZipEntry> entries;
    uint8_t failed = 1;
    bool directoryFound = false;
    bool overlongName = false;
    std::unique_ptr<ArchiveFile> archive;
    std::unique_ptr<ZipMemberReader> members; // reads from archive
    std::mutex membersLock;                   // held by the thread reading through members

    // Names to the first entry of that name in directory order, pointing into entries: open
    // addressing over a power-of-two table, each slot with its name's hash (no entry: empty).
    struct IndexSlot {
        size_t hash = 0;
        const ZipEntry* entry = nullptr;
    };
    std::vector<IndexSlot> index;
};

// Registers a ZIP archive as a file source; false when its directory could not be read.
bool addZipSource(const char* archivePath);
