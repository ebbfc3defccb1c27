#include "files/ZipFileSystem.h"

#include <cstdio>

#include "base/AsciiCase.h"
#include "base/Separators.h"
#include "files/FileSources.h"
#include "files/internal/ArchiveFile.h"
#include "files/internal/ZipDirectoryLocation.h"
#include "files/internal/ZipMember.h"
#include "files/internal/ZipRecordReaders.h"

namespace {

constexpr uint16_t kMaxNameLength = 1023;

} // namespace

ZipFileSystem::ZipFileSystem(const std::string& archivePath)
    : fileName(archivePath), archive(new ArchiveFile(archivePath)) {
    if (!archive->isOpen()) {
        archive.reset();
        return;
    }
    // Made before the directory is read: member reads fail once the file changes after this.
    members.reset(new ZipMemberReader(*archive));
    failed = 0;
    readDirectory();
    buildIndex();
    std::printf("Added zip source: %s\n", fileName.c_str());
}

ZipFileSystem::~ZipFileSystem() = default;

void ZipFileSystem::readDirectory() {
    const ZipDirectoryLocation location = locateZipDirectory(*archive);
    directoryFound = location.found || location.emptyArchive;
    if (!location.found) return;
    walkDirectory(location.directoryOffset, location.shift, location.zip64);
}

void ZipFileSystem::walkDirectory(uint64_t directoryOffset, uint64_t shift, bool zip64) {
    // A seek past the end of the file succeeds here; an offset there cannot hold a directory.
    if (directoryOffset > uint64_t(archive->length())) {
        failed = 1;
        return;
    }
    ArchiveStream stream(*archive, int64_t(directoryOffset));
    for (;;) {
        uint8_t record[kZipCentralHeaderSize];
        int64_t count = stream.read(record, sizeof record);
        if (count < 0) {
            failed = 1;
            return;
        }
        if (count < static_cast<int64_t>(sizeof record)) return;
        ZipCentralHeader header;
        readZipCentralHeader(record, sizeof record, header);
        if (header.signature == kZipEndSignature || (zip64 && header.signature == kZip64EndSignature)) return;
        if (header.signature != kZipCentralSignature || header.nameLength > kMaxNameLength) {
            overlongName = header.signature == kZipCentralSignature;
            failed = 1;
            return;
        }
        std::string name(header.nameLength, '\0');
        int64_t nameCount = stream.read(name.data(), name.size());
        if (nameCount < 0) {
            failed = 1;
            return;
        }
        name.resize(static_cast<size_t>(nameCount));
        Zip64MemberFields fields{header.uncompressedSize, header.compressedSize, header.localHeaderOffset};
        if (needsZip64Extra(header)) {
            std::string extra(header.extraLength, '\0');
            const int64_t extraCount = stream.read(extra.data(), extra.size());
            if (extraCount < 0) {
                failed = 1;
                return;
            }
            fields = readZip64MemberFields(header, reinterpret_cast<const uint8_t*>(extra.data()), size_t(extraCount));
            stream.skip(header.commentLength);
        } else {
            stream.skip(uint64_t(header.extraLength) + header.commentLength);
        }
        for (char& c : name) c = lowerAscii(c);
        // An offset that the shift would carry past 2^64 lies beyond any file.
        const uint64_t localOffset =
            fields.localHeaderOffset <= UINT64_MAX - shift ? fields.localHeaderOffset + shift : UINT64_MAX;
        entries.push_back(
            ZipEntry{std::move(name), header, fields.compressedSize, fields.uncompressedSize, localOffset});
    }
}

void ZipFileSystem::buildIndex() {
    size_t size = 16;
    while (size < 2 * entries.size()) size *= 2;
    index.assign(size, IndexSlot{});
    const size_t mask = size - 1;
    for (const ZipEntry& entry : entries) {
        const size_t hash = std::hash<std::string_view>()(entry.name);
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            IndexSlot& at = index[slot];
            if (at.entry == nullptr) {
                at = IndexSlot{hash, &entry};
                break;
            }
            // A later entry of the same name is never served.
            if (at.hash == hash && at.entry->name == entry.name) break;
        }
    }
}

std::string ZipFileSystem::lookupKey(const std::string& name) {
    return lowerAscii(forwardSlashes(name));
}

FileData* ZipFileSystem::getFile(const std::string& name) {
    if (index.empty()) return nullptr;
    const std::string key = lookupKey(name);
    const size_t hash = std::hash<std::string_view>()(key);
    const size_t mask = index.size() - 1;
    for (size_t slot = hash & mask; index[slot].entry != nullptr; slot = (slot + 1) & mask) {
        const IndexSlot& at = index[slot];
        if (at.hash == hash && at.entry->name == key) return readEntry(*at.entry);
    }
    return nullptr;
}

FileData* ZipFileSystem::readEntry(const ZipEntry& entry) {
    // Encrypted data cannot be read without its key, and some of it even inflates to garbage.
    if ((entry.header.flags & kZipFlagEncrypted) != 0 || !members) return nullptr;
    // One thread at a time reads through the window; the others read alone meanwhile.
    std::unique_lock<std::mutex> alone(membersLock, std::try_to_lock);
    if (alone.owns_lock()) return members->read(entry);
    return ZipMemberReader(*archive, members->stamp()).read(entry);
}

bool addZipSource(const char* archivePath) {
    // Building a std::string from null is undefined behaviour, so a null path is refused first.
    if (archivePath == nullptr) return false;
    return addFileSystem(new ZipFileSystem(archivePath));
}
