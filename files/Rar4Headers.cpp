/*
 * Walks the chain of RAR blocks with positioned reads until it meets a file header. Each step
 * reads a short prefix for type, flags and size, then either parses the block or jumps over it and
 * its data.
 */
#include "files/Rar4Headers.h"

#include <cstring>
#include <vector>

#include <zlib.h>

#include "base/ByteReader.h"
#include "files/ArchiveFile.h"

namespace {

const uint8_t kMarker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr size_t kBlockHeaderSize = 7;
constexpr size_t kFileHeaderFixedSize = 32;
constexpr uint8_t kFileBlock = 0x74;
constexpr uint16_t kLongBlock = 0x8000;
// Service, comment and other blocks may sit between two file headers; a handful at most.
constexpr int kMaxBlocksWalked = 64;

} // namespace

bool isRar4Archive(const ArchiveFile& file) {
    uint8_t bytes[sizeof kMarker];
    return file.readAt(0, bytes, sizeof bytes) == int64_t(sizeof bytes) &&
           std::memcmp(bytes, kMarker, sizeof kMarker) == 0;
}

bool findRar4FileHeader(const ArchiveFile& file, int64_t offset, Rar4FileHeader& header) {
    // The marker is itself a block, so a walk from the start begins behind it, at byte 7.
    int64_t position = offset == 0 ? int64_t(sizeof kMarker) : offset;
    for (int block = 0; block < kMaxBlocksWalked; ++block) {
        // The four extra bytes hold the data length of a long block; near the end of the file
        // fewer may arrive, which matters only if that length is needed.
        uint8_t start[kBlockHeaderSize + 4];
        int64_t count = file.readAt(position, start, sizeof start);
        if (count < int64_t(kBlockHeaderSize)) return false;
        ByteReader in(start, size_t(count));
        in.skip(2);  // header CRC
        uint8_t type = in.u8();
        uint16_t flags = in.u16le();
        uint16_t size = in.u16le();
        // A smaller size could not cover the prefix, and a size of 0 would keep the walk on the
        // same block.
        if (size < kBlockHeaderSize) return false;
        if (type == kFileBlock) {
            if (size < kFileHeaderFixedSize) return false;
            std::vector<uint8_t> bytes(size);
            if (file.readAt(position, bytes.data(), size) != int64_t(size)) return false;
            // The checksum covers the header after its own two bytes, and only the low 16 bits are
            // stored. The caller's header stays untouched until it matches.
            uint32_t crc = uint32_t(crc32(0, bytes.data() + 2, uInt(size - 2)));
            ByteReader fields(bytes.data(), bytes.size());
            if (fields.u16le() != (crc & 0xFFFF)) return false;
            fields.skip(5);
            header.flags = flags;
            header.packedSize = fields.u32le();
            header.unpackedSize = fields.u32le();
            header.hostSystem = fields.u8();
            header.fileCrc = fields.u32le();
            header.fileTime = fields.u32le();
            header.unpackVersion = fields.u8();
            header.method = fields.u8();
            fields.skip(2);  // name size
            header.attributes = fields.u32le();
            return fields.ok();
        }
        uint32_t dataSize = (flags & kLongBlock) ? in.u32le() : 0;
        if (!in.ok()) return false;
        // A 13-byte header with 100 bytes of data moves the position on by 113.
        position += int64_t(size) + dataSize;
    }
    return false;
}
