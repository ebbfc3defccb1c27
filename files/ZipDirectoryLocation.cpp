#include "files/internal/ZipDirectoryLocation.h"

#include <cstring>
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

// The bytes of the file that the end-record search read last, from position on.
struct SearchWindow {
    uint8_t bytes[kSearchWindow];
    int64_t position = 0;
    int64_t count = 0;
};

// The file offset of the end record nearest to the end of the file, or -1 when the last
// 22 + 65535 bytes hold none. window is left holding the bytes the record was found in.
int64_t findEndRecord(const ArchiveFile& archive, ZipEndRecord& record, SearchWindow& window) {
    int64_t& position = window.position;
    int64_t& count = window.count;
    position = archive.length();
    int64_t limit = position >= kSearchRange ? position - kSearchRange : 0;
    while (position > limit) {
        position = position > kSearchStep ? position - kSearchStep : 0;
        count = archive.readAt(position, window.bytes, sizeof window.bytes);
        if (count < static_cast<int64_t>(kZipEndRecordSize)) continue;
        for (int64_t i = count - static_cast<int64_t>(kZipEndRecordSize); i >= 1; --i) {
            if (readU32le(window.bytes + i) != kZipEndSignature) continue;
            readZipEndRecord(window.bytes + i, static_cast<size_t>(count - i), record);
            return position + i;
        }
    }
    return -1;
}

// size bytes at offset: copied from the search window when it holds them all (the records before
// the end record usually lie there), read from the file otherwise. False when fewer are there.
bool readWhole(const ArchiveFile& archive, const SearchWindow& window, int64_t offset, uint8_t* destination,
               size_t size) {
    if (offset < 0) return false;
    if (offset >= window.position && offset - window.position <= window.count - int64_t(size)) {
        std::memcpy(destination, window.bytes + (offset - window.position), size);
        return true;
    }
    return archive.readAt(offset, destination, size) == int64_t(size);
}

// The signature of the record at offset, or 0 when fewer than four bytes are there.
uint32_t signatureAt(const ArchiveFile& archive, uint64_t offset) {
    uint8_t bytes[4];
    if (offset > uint64_t(archive.length())) return 0;
    if (archive.readAt(int64_t(offset), bytes, sizeof bytes) != int64_t(sizeof bytes)) return 0;
    return readU32le(bytes);
}

bool readZip64EndAt(const ArchiveFile& archive, const SearchWindow& window, int64_t offset, Zip64EndRecord& record) {
    uint8_t bytes[kZip64EndRecordSize];
    return readWhole(archive, window, offset, bytes, sizeof bytes) &&
           readZip64EndRecord(bytes, sizeof bytes, record) && record.signature == kZip64EndSignature;
}

// The file offset of the ZIP64 end record that the locator before the end record points to, or
// -1 when there is none. The locator's offset is tried as stored, then right before the locator,
// where every writer puts the record (and where a prefix moves it).
int64_t findZip64EndRecord(const ArchiveFile& archive, const SearchWindow& window, int64_t endRecordOffset,
                           Zip64EndRecord& record) {
    const int64_t locatorOffset = endRecordOffset - int64_t(kZip64LocatorSize);
    uint8_t bytes[kZip64LocatorSize];
    Zip64Locator locator;
    if (!readWhole(archive, window, locatorOffset, bytes, sizeof bytes) ||
        !readZip64Locator(bytes, sizeof bytes, locator) || locator.signature != kZip64LocatorSignature)
        return -1;
    const int64_t latest = locatorOffset - int64_t(kZip64EndRecordSize);
    if (locator.endRecordOffset <= uint64_t(latest) && latest >= 0) {
        if (readZip64EndAt(archive, window, int64_t(locator.endRecordOffset), record))
            return int64_t(locator.endRecordOffset);
        if (locator.endRecordOffset == uint64_t(latest)) return -1; // right before the locator: just tried
    }
    return readZip64EndAt(archive, window, latest, record) ? latest : -1;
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
    SearchWindow window;
    const int64_t endOffset = findEndRecord(archive, end, window);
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
    const int64_t end64Offset = findZip64EndRecord(archive, window, endOffset, end64);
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
