#pragma once
// The stored header of the member libarchive is reading, found in the archive's own bytes:
// libarchive exposes neither the stored CRC-32 nor the RAR 1.5-4.x packing fields, and it checks
// the CRC-32 of neither stored RAR 1.5-4.x members nor stored RAR5 members.

#include <cstdint>

struct RarMemberHeader {
    bool rar5 = false;
    bool split = false;     // continued from or into another volume
    bool hasCrc = false;    // RAR5 stores the CRC-32 only when a flag says so
    uint32_t fileCrc = 0;   // CRC-32 of the unpacked member (of its last part when split)
    // RAR 1.5-4.x only.
    uint32_t packedSize = 0;
    uint8_t hostSystem = 0;
    uint32_t fileTime = 0;
    uint8_t unpackVersion = 0;
    uint8_t method = 0;
    uint32_t attributes = 0;
};

// The file header (in the archive open on the descriptor) that ends exactly at dataStart, where libarchive began the member's data,
// found by walking the blocks from headerPosition (where libarchive began reading the header).
// At headerPosition 0 the walk starts at a RAR 1.5-4.x or RAR5 marker before dataStart, so an
// archive behind an executable stub is read too. False when no such header is found or its
// header CRC does not match. rar5 tells the archive's format, as libarchive found it.
bool findMemberHeader(int descriptor, bool rar5, int64_t headerPosition, int64_t dataStart,
                      RarMemberHeader& header);
