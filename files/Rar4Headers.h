#pragma once
// The fixed fields of a RAR 1.5-4.x file header, found by walking the archive's blocks from
// where libarchive began reading an entry. libarchive exposes neither the stored CRC-32 nor the
// packing fields, and it does not check the CRC-32 of stored RAR 1.5-4.x members.

#include <cstdint>

class ArchiveFile;

struct Rar4FileHeader {
    uint16_t flags = 0;
    uint32_t packedSize = 0;
    uint32_t unpackedSize = 0;
    uint8_t hostSystem = 0;
    uint32_t fileCrc = 0;
    uint32_t fileTime = 0;
    uint8_t unpackVersion = 0;
    uint8_t method = 0;
    uint32_t attributes = 0;
};

constexpr uint16_t kRar4SplitBefore = 0x0001;
constexpr uint16_t kRar4SplitAfter = 0x0002;

// Whether the file starts with the RAR 1.5-4.x marker block.
bool isRar4Archive(const ArchiveFile& file);
// The first file header at or after offset (0: the start of the archive), skipping other blocks;
// false when none is found within a few blocks or its header CRC does not match.
bool findRar4FileHeader(const ArchiveFile& file, int64_t offset, Rar4FileHeader& header);
