#include "files/internal/ZipMember.h"
#include "files/internal/ZipRecordReaders.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/HeapBuffer.h"
#include "base/HugePageAdvice.h"
#include "files/FileData.h"
#include "files/internal/ArchiveFile.h"
#include "files/internal/ZipInflate.h"

namespace {

// A member is read in one piece with its local header when the whole is at most this long.
constexpr size_t kSmallMemberBytes = 64 * 1024;

// The offset of the member data from the local header, or -1 when the bytes (at least 30) are
// not a local header.
int64_t dataStart(const uint8_t* bytes, size_t count) {
    ZipLocalHeader local;
    if (!readZipLocalHeader(bytes, count, local) || local.signature != kZipLocalSignature) return -1;
    return int64_t(kZipLocalHeaderSize) + local.nameLength + local.extraLength;
}

// The file offset of the member data, or -1 when the local header is unreachable, short or
// not a local header.
int64_t memberDataOffset(const ArchiveFile& archive, const ZipCentralHeader& header) {
    uint8_t bytes[kZipLocalHeaderSize];
    if (archive.readAt(header.localHeaderOffset, bytes, sizeof bytes) != int64_t(sizeof bytes)) return -1;
    int64_t start = dataStart(bytes, sizeof bytes);
    return start < 0 ? -1 : int64_t(header.localHeaderOffset) + start;
}

// The member's bytes from compressed data already in memory.
bool decode(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* data, ZipInflater inflater) {
    if (header.method == kZipMethodStored) {
        if (header.uncompressedSize > 0) std::memcpy(buffer, data, header.uncompressedSize);
        return true;
    }
    return inflater(buffer, header, data);
}

FileData* wrap(HeapBuffer<uint8_t> buffer, const ZipCentralHeader& header) {
    return new FileData(buffer.release(), static_cast<int32_t>(header.uncompressedSize));
}

// Zero-filled, one byte longer: the data is always followed by a zero byte.
HeapBuffer<uint8_t> allocateMember(const ZipCentralHeader& header) {
    HeapBuffer<uint8_t> buffer(static_cast<uint8_t*>(std::calloc(size_t(header.uncompressedSize) + 1, 1)));
    adviseHugePages(buffer.get(), header.uncompressedSize);
    return buffer;
}

// A large member: its data must lie within the file before anything is allocated; then one
// read (straight into the buffer when stored) and one inflate call.
FileData* readLargeMember(const ArchiveFile& archive, const ZipCentralHeader& header, ZipInflater inflater) {
    int64_t offset = memberDataOffset(archive, header);
    if (offset < 0 || offset + int64_t(header.compressedSize) > archive.length()) return nullptr;
    HeapBuffer<uint8_t> buffer = allocateMember(header);
    if (!buffer) return nullptr;
    if (header.method == kZipMethodStored) {
        if (archive.readAt(offset, buffer.get(), header.compressedSize) != int64_t(header.compressedSize))
            return nullptr;
        return wrap(std::move(buffer), header);
    }
    std::unique_ptr<uint8_t[]> input(new (std::nothrow) uint8_t[header.compressedSize]);
    if (!input) return nullptr;
    adviseHugePages(input.get(), header.compressedSize);
    if (archive.readAt(offset, input.get(), header.compressedSize) != int64_t(header.compressedSize))
        return nullptr;
    if (!inflater(buffer.get(), header, input.get())) return nullptr;
    return wrap(std::move(buffer), header);
}

} // namespace

bool isPlausibleZipMember(const ZipCentralHeader& header) {
    if (header.uncompressedSize > kZipMaxMemberBytes) return false;
    if (header.method == kZipMethodStored) return header.compressedSize == header.uncompressedSize;
    if (header.method == kZipMethodDeflated)
        return header.uncompressedSize <= kZipMaxDeflateRatio * header.compressedSize + kZipDeflateSlack;
    return false;
}

FileData* readZipMember(const ArchiveFile& archive, const ZipCentralHeader& header, ZipInflater inflater) {
    if (!isPlausibleZipMember(header)) return nullptr;
    // Most members are small: the local header, the name and extra field that the central
    // record announces, and the data come in one read.
    size_t expected = kZipLocalHeaderSize + header.nameLength + header.extraLength + size_t(header.compressedSize);
    if (expected > kSmallMemberBytes) return readLargeMember(archive, header, inflater);

    std::unique_ptr<uint8_t[]> bytes(new uint8_t[expected]);
    int64_t count = archive.readAt(header.localHeaderOffset, bytes.get(), expected);
    if (count < int64_t(kZipLocalHeaderSize)) return nullptr;
    int64_t start = dataStart(bytes.get(), size_t(count));
    if (start < 0) return nullptr;
    if (start + int64_t(header.compressedSize) > count) {
        // A short read means the file ends there; otherwise the local extra field is longer.
        if (count < int64_t(expected)) return nullptr;
        return readLargeMember(archive, header, inflater);
    }
    HeapBuffer<uint8_t> buffer = allocateMember(header);
    if (!buffer || !decode(buffer.get(), header, bytes.get() + start, inflater)) return nullptr;
    return wrap(std::move(buffer), header);
}
