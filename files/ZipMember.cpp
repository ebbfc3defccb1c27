#include "files/internal/ZipMember.h"
#include "files/internal/ZipRecordReaders.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/HeapBuffer.h"
#include "base/HugePageAdvice.h"
#include "files/FileData.h"
#include "files/ZipFileSystem.h"

namespace {

// A member is read in one piece with its local header when the whole is at most this long.
constexpr size_t kSmallMemberBytes = ArchiveWindow::kSize;

// The offset of the member data from the local header, or -1 when the bytes (at least 30) are
// not a local header.
int64_t dataStart(const uint8_t* bytes, size_t count) {
    ZipLocalHeader local;
    if (!readZipLocalHeader(bytes, count, local) || local.signature != kZipLocalSignature) return -1;
    return int64_t(kZipLocalHeaderSize) + local.nameLength + local.extraLength;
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

} // namespace

bool isPlausibleZipMember(const ZipCentralHeader& header) {
    if (header.uncompressedSize > kZipMaxMemberBytes) return false;
    if (header.method == kZipMethodStored) return header.compressedSize == header.uncompressedSize;
    if (header.method == kZipMethodDeflated)
        return header.uncompressedSize <= kZipMaxDeflateRatio * header.compressedSize + kZipDeflateSlack;
    return false;
}

// The member's bytes from compressed data already in memory.
bool ZipMemberReader::decode(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* data,
                             ZipInflater inflater) {
    if (header.method == kZipMethodStored) {
        if (header.uncompressedSize > 0) std::memcpy(buffer, data, header.uncompressedSize);
        return true;
    }
    if (inflater != nullptr) return inflater(buffer, header, data);
    return inflateZipMember(buffer, header, data, decompressor_);
}

// A large member: its data must lie within the file before anything is allocated; then one
// read (straight into the buffer when stored) and one inflate call.
FileData* ZipMemberReader::readLarge(const ZipCentralHeader& header, int64_t localOffset, ZipInflater inflater) {
    size_t available = 0;
    const uint8_t* local = window_.view(localOffset, kZipLocalHeaderSize, available);
    if (local == nullptr || available < kZipLocalHeaderSize) return nullptr;
    const int64_t start = dataStart(local, available);
    if (start < 0) return nullptr;
    const int64_t offset = localOffset + start;
    if (offset + int64_t(header.compressedSize) > window_.file().length()) return nullptr;
    HeapBuffer<uint8_t> buffer = allocateMember(header);
    if (!buffer) return nullptr;
    if (header.method == kZipMethodStored) {
        if (window_.readAt(offset, buffer.get(), header.compressedSize) != int64_t(header.compressedSize))
            return nullptr;
        return wrap(std::move(buffer), header);
    }
    std::unique_ptr<uint8_t[]> input(new (std::nothrow) uint8_t[header.compressedSize]);
    if (!input) return nullptr;
    adviseHugePages(input.get(), header.compressedSize);
    if (window_.readAt(offset, input.get(), header.compressedSize) != int64_t(header.compressedSize))
        return nullptr;
    if (!decode(buffer.get(), header, input.get(), inflater)) return nullptr;
    return wrap(std::move(buffer), header);
}

// The member whose local header lies at localOffset, with the central record's sizes and method.
FileData* ZipMemberReader::readAt(const ZipCentralHeader& header, int64_t localOffset, ZipInflater inflater) {
    if (!isPlausibleZipMember(header)) return nullptr;
    // Most members are small: the local header, the name and extra field that the central
    // record announces, and the data come in one read.
    size_t expected = kZipLocalHeaderSize + header.nameLength + header.extraLength + size_t(header.compressedSize);
    if (expected > kSmallMemberBytes) return readLarge(header, localOffset, inflater);

    size_t count = 0;
    const uint8_t* bytes = window_.view(localOffset, expected, count);
    if (bytes == nullptr || count < kZipLocalHeaderSize) return nullptr;
    int64_t start = dataStart(bytes, count);
    if (start < 0) return nullptr;
    if (start + int64_t(header.compressedSize) > int64_t(count)) {
        // A short read means the file ends there; otherwise the local extra field is longer.
        if (count < expected) return nullptr;
        return readLarge(header, localOffset, inflater);
    }
    HeapBuffer<uint8_t> buffer = allocateMember(header);
    if (!buffer || !decode(buffer.get(), header, bytes + start, inflater)) return nullptr;
    return wrap(std::move(buffer), header);
}

FileData* ZipMemberReader::read(const ZipCentralHeader& header, ZipInflater inflater) {
    return readAt(header, header.localHeaderOffset, inflater);
}

FileData* ZipMemberReader::read(const ZipEntry& entry, ZipInflater inflater) {
    if (entry.uncompressedSize > kZipMaxMemberBytes || entry.compressedSize >= kZip64Marker) return nullptr;
    // Beyond the file (and so below 2^63): no local header to read.
    if (entry.localHeaderOffset > uint64_t(window_.file().length())) return nullptr;
    ZipCentralHeader header = entry.header;
    header.uncompressedSize = uint32_t(entry.uncompressedSize);
    header.compressedSize = uint32_t(entry.compressedSize);
    return readAt(header, int64_t(entry.localHeaderOffset), inflater);
}

FileData* readZipMember(const ArchiveFile& archive, const ZipCentralHeader& header, ZipInflater inflater) {
    return ZipMemberReader(archive).read(header, inflater);
}

FileData* readZipMember(const ArchiveFile& archive, const ZipEntry& entry, ZipInflater inflater) {
    return ZipMemberReader(archive).read(entry, inflater);
}
