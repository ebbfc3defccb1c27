/*
 * Serves the members of one ZIP archive by name. Construction finds the end record by searching
 * backwards from the end of the file, then walks the central directory once to fill the entry list
 * and its index. Later lookups use that index and open the file again only to read the member
 * found. A walk that fails partway keeps the entries read before the failure.
 */
#include "files/ZipFileSystem.h"

#include <cstdio>

#include "base/AsciiCase.h"
#include "base/Separators.h"
#include "files/FileSources.h"
#include "files/internal/ArchiveFile.h"
#include "files/internal/ZipMember.h"
#include "files/internal/ZipRecordReaders.h"

namespace {

constexpr size_t kSearchWindow = 1024;
// Consecutive windows overlap by one end record, so a record on a window border is still seen.
constexpr int64_t kSearchStep = kSearchWindow - kZipEndRecordSize;
// 22 + 65535 = 65557 bytes, the distance from the end of the file to a record that carries the
// longest possible comment.
constexpr int64_t kSearchRange = kZipEndRecordSize + kZipMaxCommentLength;
constexpr uint16_t kMaxNameLength = 1023;

// The file offset of the end record nearest to the end of the file, or -1 when the last
// 22 + 65535 bytes hold none.
int64_t findEndRecord(const ArchiveFile& archive, ZipEndRecord& record) {
    uint8_t window[kSearchWindow];
    int64_t position = archive.length();
    int64_t limit = position >= kSearchRange ? position - kSearchRange : 0;
    while (position > limit) {
        position = position > kSearchStep ? position - kSearchStep : 0;
        int64_t count = archive.readAt(position, window, sizeof window);
        // A failed or too short read gives up this window only; the search goes on with the one
        // before it.
        if (count < static_cast<int64_t>(kZipEndRecordSize)) continue;
        // Counting down finds the record nearest the end first. Index 0 is left out because, in a
        // window that does not start the file, the same bytes come up again in the window before,
        // at index 1002 (1024 - 22) after a full step.
        for (int64_t i = count - static_cast<int64_t>(kZipEndRecordSize); i >= 1; --i) {
            if (readU32le(window + i) != kZipEndSignature) continue;
            readZipEndRecord(window + i, static_cast<size_t>(count - i), record);
            return position + i;
        }
    }
    return -1;
}

} // namespace

ZipFileSystem::ZipFileSystem(const std::string& archivePath) : fileName(archivePath) {
    ArchiveFile archive(fileName);
    if (!archive.isOpen()) return;
    // An opened file counts as ok from here on unless walkDirectory sets failed again.
    failed = 0;
    readDirectory(archive);
    std::printf("Added zip source: %s\n", fileName.c_str());
}

ZipFileSystem::~ZipFileSystem() = default;

void ZipFileSystem::readDirectory(const ArchiveFile& archive) {
    ZipEndRecord end;
    if (findEndRecord(archive, end) < 0) return;
    walkDirectory(archive, end.directoryOffset);
}

void ZipFileSystem::walkDirectory(const ArchiveFile& archive, uint32_t directoryOffset) {
    // A seek past the end of the file succeeds here; an offset there cannot hold a directory.
    if (directoryOffset > archive.length()) {
        failed = 1;
        return;
    }
    ArchiveStream stream(archive, directoryOffset);
    for (;;) {
        uint8_t record[kZipCentralHeaderSize];
        int64_t count = stream.read(record, sizeof record);
        if (count < 0) {
            failed = 1;
            return;
        }
        // Running out of file is a normal end: a closing 22-byte end record without a comment is
        // shorter than the 46 bytes asked for. With a comment of 24 bytes or more the read is
        // full, and the signature check below stops the walk.
        if (count < static_cast<int64_t>(sizeof record)) return;
        ZipCentralHeader header;
        readZipCentralHeader(record, sizeof record, header);
        if (header.signature == kZipEndSignature) return;
        if (header.signature != kZipCentralSignature || header.nameLength > kMaxNameLength) {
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
        stream.skip(uint64_t(header.extraLength) + header.commentLength);
        for (char& c : name) c = lowerAscii(c);
        entries.push_back(ZipEntry{std::move(name), header});
        const ZipEntry& entry = entries.back();
        // The key only views the name's characters, so the entry must be in the list first. List
        // elements do not move as more are added, which keeps the views and pointers valid. With
        // duplicate names emplace keeps the earlier one.
        index.emplace(std::string_view(entry.name), &entry);
    }
}

std::string ZipFileSystem::lookupKey(const std::string& name) {
    return lowerAscii(forwardSlashes(name));
}

FileData* ZipFileSystem::getFile(const std::string& name) {
    auto found = index.find(lookupKey(name));
    if (found == index.end()) return nullptr;
    return readEntry(found->second->header);
}

FileData* ZipFileSystem::readEntry(const ZipCentralHeader& header) {
    // Encrypted data cannot be read without its key, and some of it even inflates to garbage.
    if ((header.flags & kZipFlagEncrypted) != 0) return nullptr;
    ArchiveFile archive(fileName);
    if (!archive.isOpen()) return nullptr;
    return readZipMember(archive, header);
}

bool addZipSource(const char* archivePath) {
    // Building a std::string from null is undefined behaviour, so a null path is refused first.
    if (archivePath == nullptr) return false;
    return addFileSystem(new ZipFileSystem(archivePath));
}
