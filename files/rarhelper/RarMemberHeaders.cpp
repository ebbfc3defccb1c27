/*
 * Finds the stored header of one archive member by its place in the file and decodes the fields
 * that are kept from it. findMemberHeader picks the RAR 1.5-4.x or the RAR5 walk, which steps from
 * block to block until a file block ends exactly where the member's data starts. When no starting
 * block is known, the markers ahead of the data are tried in turn. The matching header's own CRC
 * is compared before its file fields are decoded, and after a false return the output header holds
 * nothing usable.
 */
#include "files/rarhelper/RarMemberHeaders.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "base/ByteReader.h"
#include "base/FileDescriptor.h"

namespace {

const uint8_t kRar4Marker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
const uint8_t kRar5Marker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
// Service, comment and other blocks may sit between two file headers; a handful at most.
constexpr int kMaxBlocksWalked = 64;
// Executable stubs before the marker are some hundred KiB; libarchive looks no further either.
constexpr int64_t kMaxStubBytes = 8 << 20;

constexpr size_t kRar4BlockHeaderSize = 7;
constexpr size_t kRar4FileHeaderFixedSize = 32;
constexpr uint8_t kRar4FileBlock = 0x74;
constexpr uint16_t kRar4LongBlock = 0x8000;
constexpr uint16_t kRar4LargeFile = 0x0100;
// Either bit marks a member continued from the previous volume or into the next one.
constexpr uint16_t kRar4SplitFlags = 0x0003;

constexpr uint64_t kRar5FileBlock = 2;
constexpr uint64_t kRar5HasExtra = 0x01;
constexpr uint64_t kRar5HasData = 0x02;
constexpr uint64_t kRar5SplitFlags = 0x08 | 0x10;
constexpr uint64_t kRar5FileHasTime = 0x02;
constexpr uint64_t kRar5FileHasCrc = 0x04;
// RAR5 headers are at most 2 MiB; their size field takes at most 3 bytes.
constexpr uint64_t kRar5MaxHeaderSize = 2 << 20;

uint32_t crcOf(const uint8_t* bytes, size_t count) { return uint32_t(crc32(0, bytes, uInt(count))); }

// Seven bits per byte, lowest group first, the top bit saying that another byte follows: 0x96 0x01
// gives 22 + (1 << 7) = 150. Ten bytes are the most a 64-bit value can need.
uint64_t readVarint(ByteReader& in) {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        uint8_t byte = in.u8();
        value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return value;
    }
    in.skip(in.remaining() + 1);  // too long: fail the reader
    return 0;
}

bool parseRar4FileHeader(const std::vector<uint8_t>& bytes, uint16_t flags, RarMemberHeader& header) {
    // The stored value is the low half of a CRC-32 over everything behind the two CRC bytes. The
    // caller has made sure of at least 32 bytes, enough for all the fixed fields read below.
    if ((readU16le(bytes.data()) & 0xFFFF) != (crcOf(bytes.data() + 2, bytes.size() - 2) & 0xFFFF)) return false;
    ByteReader fields(bytes.data(), bytes.size());
    fields.skip(kRar4BlockHeaderSize);
    header = RarMemberHeader();
    header.split = (flags & kRar4SplitFlags) != 0;
    header.hasCrc = true;
    header.packedSize = fields.u32le();
    fields.skip(4);  // unpacked size: libarchive's is used
    header.hostSystem = fields.u8();
    header.fileCrc = fields.u32le();
    header.fileTime = fields.u32le();
    header.unpackVersion = fields.u8();
    header.method = fields.u8();
    fields.skip(2);  // name size
    header.attributes = fields.u32le();
    return fields.ok();
}

bool walkRar4(int file, int64_t position, int64_t dataStart, RarMemberHeader& header) {
    for (int block = 0; block < kMaxBlocksWalked && position < dataStart; ++block) {
        uint8_t start[kRar4BlockHeaderSize + 8];
        int64_t count = readFullyAt(file, position, start, sizeof start);
        if (count < int64_t(kRar4BlockHeaderSize)) return false;
        ByteReader in(start, size_t(count));
        in.skip(2);  // header CRC
        uint8_t type = in.u8();
        uint16_t flags = in.u16le();
        uint16_t size = in.u16le();
        if (size < kRar4BlockHeaderSize) return false;
        // A header is recognised by where it ends: a 60-byte file block at 1000 matches only when
        // the data starts at 1060. File blocks of other members are stepped over like any other
        // block.
        if (type == kRar4FileBlock && position + size == dataStart) {
            if (size < kRar4FileHeaderFixedSize) return false;
            std::vector<uint8_t> bytes(size);
            if (readFullyAt(file, position, bytes.data(), size) != int64_t(size)) return false;
            return parseRar4FileHeader(bytes, flags, header);
        }
        // With this flag set, the length of the data behind the block follows the 7-byte header
        // and has to be skipped too.
        uint64_t dataSize = (flags & kRar4LongBlock) ? in.u32le() : 0;
        if (type == kRar4FileBlock && (flags & kRar4LargeFile)) {
            uint8_t high[4];
            // The upper half of a large member's packed size sits right behind the 32 fixed bytes.
            if (readFullyAt(file, position + int64_t(kRar4FileHeaderFixedSize), high, 4) != 4) return false;
            dataSize |= uint64_t(readU32le(high)) << 32;
        }
        if (!in.ok()) return false;
        // The clamp keeps a huge size from overflowing the sum, and a clamped step still lands
        // past dataStart, which ends the loop.
        position += int64_t(size) + int64_t(std::min<uint64_t>(dataSize, uint64_t(dataStart)));
    }
    return false;
}

bool parseRar5FileHeader(ByteReader& in, uint64_t headerFlags, RarMemberHeader& header) {
    header = RarMemberHeader();
    header.rar5 = true;
    header.split = (headerFlags & kRar5SplitFlags) != 0;
    uint64_t fileFlags = readVarint(in);
    readVarint(in);  // unpacked size
    readVarint(in);  // attributes
    // The optional time comes before the CRC, so it must be skipped for the CRC to be read from
    // the right place.
    if (fileFlags & kRar5FileHasTime) in.skip(4);
    if (fileFlags & kRar5FileHasCrc) {
        header.hasCrc = true;
        header.fileCrc = in.u32le();
    }
    return in.ok();
}

bool walkRar5(int file, int64_t position, int64_t dataStart, RarMemberHeader& header) {
    for (int block = 0; block < kMaxBlocksWalked && position < dataStart; ++block) {
        // The header CRC and the longest size field allowed; a block near the end of the file may
        // give fewer bytes, but at least one of the size is needed.
        uint8_t start[4 + 3];
        int64_t count = readFullyAt(file, position, start, sizeof start);
        if (count < 5) return false;
        ByteReader sizeField(start + 4, size_t(count) - 4);
        uint64_t headerSize = readVarint(sizeField);
        if (!sizeField.ok() || headerSize == 0 || headerSize > kRar5MaxHeaderSize) return false;
        const size_t sizeLength = sizeField.position();
        // The stored size counts from behind the size field itself: at position 100, a one-byte
        // field holding 30 puts the end at 100 + 4 + 1 + 30 = 135.
        const int64_t headerEnd = position + 4 + int64_t(sizeLength) + int64_t(headerSize);
        if (headerEnd > dataStart) return false;
        // The header CRC covers the size field as well, so both are read into one buffer.
        std::vector<uint8_t> bytes(sizeLength + headerSize);
        if (readFullyAt(file, position + 4, bytes.data(), bytes.size()) != int64_t(bytes.size())) return false;
        ByteReader in(bytes.data() + sizeLength, size_t(headerSize));
        uint64_t type = readVarint(in);
        uint64_t flags = readVarint(in);
        if (flags & kRar5HasExtra) readVarint(in);
        uint64_t dataSize = (flags & kRar5HasData) ? readVarint(in) : 0;
        if (!in.ok()) return false;
        if (type == kRar5FileBlock && headerEnd == dataStart) {
            // The reader already stands behind the block's common fields, where the file's own
            // fields begin.
            return readU32le(start) == crcOf(bytes.data(), bytes.size()) && parseRar5FileHeader(in, flags, header);
        }
        position = headerEnd + int64_t(std::min<uint64_t>(dataSize, uint64_t(dataStart)));
    }
    return false;
}

// Walks from every marker before dataStart, first to last, until one leads to the header.
bool walkFromMarkers(int file, bool rar5, int64_t dataStart, RarMemberHeader& header) {
    // The whole prefix is held in memory, so this bound also limits the allocation.
    if (dataStart <= 0 || dataStart > kMaxStubBytes) return false;
    std::vector<uint8_t> prefix(static_cast<size_t>(dataStart));
    if (readFullyAt(file, 0, prefix.data(), prefix.size()) != dataStart) return false;
    const uint8_t* marker = rar5 ? kRar5Marker : kRar4Marker;
    const size_t markerSize = rar5 ? sizeof kRar5Marker : sizeof kRar4Marker;
    const uint8_t* end = prefix.data() + prefix.size();
    for (const uint8_t* at = prefix.data(); end - at >= int64_t(markerSize); ++at) {
        at = static_cast<const uint8_t*>(std::memchr(at, marker[0], size_t(end - at)));
        if (at == nullptr || end - at < int64_t(markerSize)) return false;
        if (std::memcmp(at, marker, markerSize) != 0) continue;
        const int64_t first = int64_t(at - prefix.data()) + int64_t(markerSize);
        // Marker bytes can turn up by chance inside a stub, so a walk that fails only moves the
        // search on to the next marker.
        if (rar5 ? walkRar5(file, first, dataStart, header) : walkRar4(file, first, dataStart, header)) return true;
    }
    return false;
}

} // namespace

bool findMemberHeader(int file, bool rar5, int64_t headerPosition, int64_t dataStart,
                      RarMemberHeader& header) {
    if (headerPosition < 0 || dataStart <= headerPosition) return false;
    // Position 0 cannot be a block, as a marker comes before the first one, so the start has to be
    // searched for.
    if (headerPosition == 0) return walkFromMarkers(file, rar5, dataStart, header);
    return rar5 ? walkRar5(file, headerPosition, dataStart, header) : walkRar4(file, headerPosition, dataStart, header);
}
