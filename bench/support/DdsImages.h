#pragma once
// The DDS benchmark input: a DXT1 4096 x 4096 file with its full mip chain (13 levels,
// 11,184,840 bytes of blocks) after the 128-byte header.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "files/FileData.h"
#include "support/LittleEndian.h"

namespace benchsupport {

constexpr uint32_t kDdsSize = 4096;
constexpr uint32_t kDdsLevels = 13;
constexpr int32_t kDdsHeaderBytes = 128;

inline size_t ddsChainBytes() {
    size_t total = 0;
    for (uint32_t level = 0, size = kDdsSize; level < kDdsLevels; ++level, size = size > 1 ? size / 2 : 1)
        total += size_t((size + 3) / 4) * ((size + 3) / 4) * 8;
    return total;
}

// The whole file in a C-heap buffer that a FileData takes over.
inline std::unique_ptr<FileData> makeDxt1ChainFile() {
    const size_t length = kDdsHeaderBytes + ddsChainBytes();
    auto* bytes = static_cast<uint8_t*>(std::calloc(length, 1));
    std::memcpy(bytes, "DDS ", 4);
    littleendian::put32(bytes, 4, 124);
    littleendian::put32(bytes, 8, 0x000A1007); // caps, height, width, pixel format, mip count, linear size
    littleendian::put32(bytes, 12, kDdsSize);
    littleendian::put32(bytes, 16, kDdsSize);
    littleendian::put32(bytes, 20, kDdsSize * kDdsSize / 2);
    littleendian::put32(bytes, 28, kDdsLevels);
    littleendian::put32(bytes, 76, 32);
    littleendian::put32(bytes, 80, 0x4);
    std::memcpy(bytes + 84, "DXT1", 4);
    littleendian::put32(bytes, 108, 0x401008);
    for (size_t i = kDdsHeaderBytes; i < length; ++i) bytes[i] = uint8_t(i * 2654435761u >> 24);
    return std::make_unique<FileData>(bytes, int32_t(length));
}

} // namespace benchsupport
