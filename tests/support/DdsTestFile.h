/*
 * Builds DDS files in memory and runs them through the loader. A test fills a Header, directly or
 * through one of the two header helpers, changes the fields it cares about, and ddsBytes lays it
 * out as the file's 128 leading bytes followed by the pixel data. load then decodes those bytes,
 * and imageBytes copies the result out for comparison with what went in, often made by
 * patternBytes.
 */
#pragma once
// Byte-built DDS files for the loader tests: a header description and a writer.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/FileData.h"
#include "loaders/DdsLoader.h"
#include "texture/Texture.h"
// The texture tests' reader of numLevels and depth, which have no accessors.
#include "support/LittleEndian.h"
#include "support/TextureInspector.h"

namespace ddstest {

// The four characters of the code as a little-endian number: 0x31545844 is stored as 44 58 54 31,
// which reads "DXT1".
constexpr uint32_t kDxt1 = 0x31545844;
constexpr uint32_t kDxt2 = 0x32545844;
constexpr uint32_t kDxt3 = 0x33545844;
constexpr uint32_t kDxt5 = 0x35545844;
constexpr uint32_t kDx10 = 0x30315844;

constexpr uint32_t kFlagsMinimal = 0x1007; // caps, height, width, pixel format
constexpr uint32_t kFlagPitch = 0x8;
constexpr uint32_t kFlagDepth = 0x800000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlpha = 0x2;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;
constexpr uint32_t kCapsCube = 0x1008; // complex + texture
// The cube map bit 0x200 together with the six face bits 0x400 to 0x8000.
constexpr uint32_t kCaps2AllFaces = 0xFE00;

// The values a test may vary, not the file's layout: ddsBytes gives each its offset. The defaults
// describe a 1 x 1 texture with no pixel format, so a test has to set at least pixelFlags and what
// goes with them.
struct Header {
    char magic[4] = {'D', 'D', 'S', ' '};
    uint32_t flags = kFlagsMinimal;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t pitch = 0;
    uint32_t depth = 0;
    uint32_t mipMapCount = 0;
    uint32_t pixelFlags = 0;
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    uint32_t caps = 0x1000;
    uint32_t caps2 = 0;
};

inline Header compressedHeader(uint32_t fourCC, uint32_t width, uint32_t height,
                               uint32_t linearSize, uint32_t mipMapCount) {
    Header header;
    // 0x80000 marks the pitch field as the byte size of the whole top level instead of the length
    // of one row.
    header.flags = kFlagsMinimal | 0x80000;
    header.width = width;
    header.height = height;
    header.pitch = linearSize;
    header.mipMapCount = mipMapCount;
    header.pixelFlags = kPfFourCC;
    header.fourCC = fourCC;
    return header;
}

inline Header uncompressedHeader(uint32_t width, uint32_t height, uint32_t bitCount,
                                 uint32_t pixelFlags, uint32_t red, uint32_t green, uint32_t blue,
                                 uint32_t alpha) {
    Header header;
    header.width = width;
    header.height = height;
    header.bitCount = bitCount;
    header.pixelFlags = pixelFlags;
    header.masks[0] = red;
    header.masks[1] = green;
    header.masks[2] = blue;
    header.masks[3] = alpha;
    return header;
}

using littleendian::put32;

inline std::vector<uint8_t> ddsBytes(const Header& header, const std::vector<uint8_t>& data) {
    // 4 bytes of magic and 124 of header; the zero fill covers the reserved fields that are not
    // written below.
    std::vector<uint8_t> bytes(128 + data.size(), 0);
    std::memcpy(bytes.data(), header.magic, 4);
    // The header's own size, which does not count the magic; the 32 at offset 76 is likewise the
    // size of the pixel format block.
    put32(bytes, 4, 124);
    put32(bytes, 8, header.flags);
    // Height comes before width in the file.
    put32(bytes, 12, header.height);
    put32(bytes, 16, header.width);
    put32(bytes, 20, header.pitch);
    put32(bytes, 24, header.depth);
    put32(bytes, 28, header.mipMapCount);
    put32(bytes, 76, 32);
    put32(bytes, 80, header.pixelFlags);
    put32(bytes, 84, header.fourCC);
    put32(bytes, 88, header.bitCount);
    // The masks land at offsets 92, 96, 100 and 104.
    for (int i = 0; i < 4; ++i) put32(bytes, 92 + 4 * i, header.masks[i]);
    put32(bytes, 108, header.caps);
    put32(bytes, 112, header.caps2);
    if (!data.empty()) std::memcpy(bytes.data() + 128, data.data(), data.size());
    return bytes;
}

// A FileData over a C-heap copy of the bytes, as the file sources hand them over.
inline std::unique_ptr<FileData> fileData(const std::vector<uint8_t>& bytes) {
    return copyToFileData(bytes.data(), bytes.size());
}

// The file decoded by a fresh DdsLoader.
inline std::unique_ptr<Texture> load(const std::vector<uint8_t>& bytes) {
    DdsLoader loader;
    auto file = fileData(bytes);
    return std::unique_ptr<Texture>(loader.load(file.get()));
}

// Bytes 0, 1, 2, ... (mod 251) so that every position is told apart.
inline std::vector<uint8_t> patternBytes(size_t count, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(count);
    // Values run from 1 to 251, so a pattern byte is never mistaken for zero fill. 7 shares no
    // factor with 251, so the sequence repeats only after 251 bytes: seed 1 gives 2, 9, 16 and so
    // on.
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t((i * 7 + seed) % 251 + 1);
    return bytes;
}

// Names a parameterised case after its row's name field.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

inline bool isZero(uint8_t byte) { return byte == 0; }

// The caller must keep count within the image's data, as it is not checked here; an image without
// data gives an empty vector.
inline std::vector<uint8_t> imageBytes(const Texture& image, size_t count) {
    const uint8_t* data = image.getData();
    return data ? std::vector<uint8_t>(data, data + count) : std::vector<uint8_t>();
}

} // namespace ddstest
