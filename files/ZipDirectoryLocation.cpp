#include "files/internal/ZipDirectoryLocation.h"

#include <memory>

#include "base/ByteReader.h"
#include "files/ZipRecords.h"
#include "files/internal/ArchiveFile.h"
#include "files/internal/ZipRecordReaders.h"

namespace {

constexpr size_t kSearchWindow = 1024;
// Consecutive windows overlap by one end record, so a record on a window border is still seen.
constexpr int64_t kSearchStep = kSearchWindow - kZipEndRecordSize;
constexpr int64_t kSearchRange = kZipEndRecordSize + kZipMaxCommentLength;

// The file offset of the end record nearest to the end of the file, or -1 when the last
// 22 + 65535 bytes hold none.
int64_t findEndRecord(const ArchiveFile& archive, ZipEndRecord& record) {
    uint8_t window[kSearchWindow];
    int64_t position = archive.length();
    int64_t limit = position >= kSearchRange ? position - kSearchRange : 0;
    while (position > limit) {
        position = position > kSearchStep ? position - kSearchStep : 0;
        int64_t count = archive.readAt(position, window, sizeof window);
        if (count < static_cast<int64_t>(kZipEndRecordSize)) continue;
        for (int64_t i = count - static_cast<int64_t>(kZipEndRecordSize); i >= 1; --i) {
            if (readU32le(window + i) != kZipEndSignature) continue;
            readZipEndRecord(window + i, static_cast<size_t>(count - i), record);
            return position + i;
        }
    }
    return -1;
}

// The signature of the record at offset, or 0 when fewer than four bytes are there.
uint32_t signatureAt(const ArchiveFile& archive, uint64_t offset) {
    uint8_t bytes[4];
    if (offset > uint64_t(archive.length())) return 0;
    if (archive.readAt(int64_t(offset), bytes, sizeof bytes) != int64_t(sizeof bytes)) return 0;
    return readU32le(bytes);
}

bool readZip64EndAt(const ArchiveFile& archive, int64_t offset, Zip64EndRecord& record) {
    uint8_t bytes[kZip64EndRecordSize];
    if (offset < 0 || archive.readAt(offset, bytes, sizeof bytes) != int64_t(sizeof bytes)) return false;
    return readZip64EndRecord(bytes, sizeof bytes, record) && record.signature == kZip64EndSignature;
}

// The file offset of the ZIP64 end record that the locator before the end record points to, or
// -1 when there is none. The locator's offset is tried as stored, then right before the locator,
// where every writer puts the record (and where a prefix moves it).
int64_t findZip64EndRecord(const ArchiveFile& archive, int64_t endRecordOffset, Zip64EndRecord& record) {
    const int64_t locatorOffset = endRecordOffset - int64_t(kZip64LocatorSize);
    uint8_t bytes[kZip64LocatorSize];
    Zip64Locator locator;
    if (locatorOffset < 0 || archive.readAt(locatorOffset, bytes, sizeof bytes) != int64_t(sizeof bytes) ||
        !readZip64Locator(bytes, sizeof bytes, locator) || locator.signature != kZip64LocatorSignature)
        return -1;
    const int64_t latest = locatorOffset - int64_t(kZip64EndRecordSize);
    if (locator.endRecordOffset <= uint64_t(latest) && latest >= 0 &&
        readZip64EndAt(archive, int64_t(locator.endRecordOffset), record))
        return int64_t(locator.endRecordOffset);
    if (readZip64EndAt(archive, latest, record)) return latest;
    return -1;
}

bool startsDirectory(uint32_t signature, bool zip64) {
    return signature == kZipCentralSignature || signature == kZipEndSignature ||
           (zip64 && signature == kZip64EndSignature);
}

// Whether the directory starts at offset (within the file), its first central record finding its
// local header when moved by shift.
bool shiftedDirectoryFits(const ArchiveFile& archive, uint64_t offset, uint64_t shift, bool zip64) {
    uint8_t fixed[kZipCentralHeaderSize];
    const int64_t count = archive.readAt(int64_t(offset), fixed, sizeof fixed);
    if (count < 4 || !startsDirectory(readU32le(fixed), zip64)) return false;
    if (readU32le(fixed) != kZipCentralSignature) return true; // an empty directory
    ZipCentralHeader header;
    if (count != int64_t(sizeof fixed) || !readZipCentralHeader(fixed, sizeof fixed, header)) return false;
    uint64_t localOffset = header.localHeaderOffset;
    if (needsZip64Extra(header)) {
        std::unique_ptr<uint8_t[]> extra(new uint8_t[header.extraLength + 1]);
        const int64_t at = int64_t(offset + kZipCentralHeaderSize + header.nameLength);
        const int64_t count = archive.readAt(at, extra.get(), header.extraLength);
        if (count < 0) return false;
        localOffset = readZip64MemberFields(header, extra.get(), size_t(count)).localHeaderOffset;
    }
    return localOffset <= UINT64_MAX - shift && signatureAt(archive, localOffset + shift) == kZipLocalSignature;
}

} // namespace

ZipDirectoryLocation locateZipDirectory(const ArchiveFile& archive) {
    ZipDirectoryLocation location;
    ZipEndRecord end;
    const int64_t endOffset = findEndRecord(archive, end);
    if (endOffset < 0) {
        location.emptyArchive =
            archive.length() >= int64_t(kZipEndRecordSize) && signatureAt(archive, 0) == kZipEndSignature;
        return location;
    }
    location.found = true;
    uint64_t storedOffset = end.directoryOffset;
    uint64_t size = end.directorySize;
    // Where the directory's records end when nothing stands between them and the end records.
    uint64_t recordsEnd = uint64_t(endOffset);
    Zip64EndRecord end64;
    const int64_t end64Offset = findZip64EndRecord(archive, endOffset, end64);
    if (end64Offset >= 0) {
        location.zip64 = true;
        storedOffset = end64.directoryOffset;
        size = end64.directorySize;
        recordsEnd = uint64_t(end64Offset);
    }
    location.directoryOffset = storedOffset;
    if (startsDirectory(signatureAt(archive, storedOffset), location.zip64)) return location;
    if (size > recordsEnd || storedOffset >= recordsEnd - size) return location;
    const uint64_t realOffset = recordsEnd - size;
    const uint64_t shift = realOffset - storedOffset;
    if (shiftedDirectoryFits(archive, realOffset, shift, location.zip64)) {
        location.directoryOffset = realOffset;
        location.shift = shift;
    }
    return location;
}
