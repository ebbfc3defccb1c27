/*
 * Turns the start of a DDS file into header fields, then answers what follows from them: which
 * block format a FourCC names, how many mip levels are usable and how many bytes they fill. Only
 * the header reader touches the file; the rest is table lookup and arithmetic.
 */
#include "loaders/internal/DdsHeader.h"

#include <algorithm>
#include <cstring>

#include "base/ByteReader.h"
#include "base/ImageLimits.h"
#include "files/FileData.h"

namespace dds {

namespace {

constexpr int32_t kHeaderBytes = 124;

// The first character lands in the lowest byte, matching what readU32le gives for the same four
// characters in a file.
constexpr uint32_t fourCCCode(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

constexpr CompressedFormat kCompressedFormats[] = {
    {fourCCCode('D', 'X', 'T', '1'), kGlCompressedRgbDxt1, 8},
    {fourCCCode('D', 'X', 'T', '3'), kGlCompressedRgbaDxt3, 16},
    {fourCCCode('D', 'X', 'T', '5'), kGlCompressedRgbaDxt5, 16},
};

} // namespace

// On success the file stands just past the header, at byte 128 (4 + 124), where callers go on to
// read blocks.
ImageRefusal readDdsHeader(FileData& file, DdsHeader& header) {
    file.seek(0);
    if (file.getLength() < 1) return ImageRefusal::noData;
    uint8_t magic[4] = {};
    const int32_t magicBytes = std::max(file.getBytes(magic, 4), 0);
    // Only the bytes that arrived are compared, so a file holding just "DD" is truncated rather
    // than foreign. The clamp above keeps a negative count from becoming a huge size_t.
    if (std::memcmp(magic, "DDS ", size_t(magicBytes)) != 0) return ImageRefusal::notThisFormat;
    if (magicBytes != 4) return ImageRefusal::truncatedHeader;
    uint8_t bytes[kHeaderBytes] = {};
    if (file.getBytes(bytes, kHeaderBytes) != kHeaderBytes) return ImageRefusal::truncatedHeader;

    // Offsets below are those of the file minus the 4 bytes of the magic.
    header.flags = readU32le(bytes + 4);
    header.height = readU32le(bytes + 8);
    header.width = readU32le(bytes + 12);
    header.pitchOrLinearSize = readU32le(bytes + 16);
    header.depth = readU32le(bytes + 20);
    header.mipMapCount = readU32le(bytes + 24);
    header.pixelFormatFlags = readU32le(bytes + 76);
    header.fourCC = readU32le(bytes + 80);
    header.rgbBitCount = readU32le(bytes + 84);
    header.redMask = readU32le(bytes + 88);
    header.greenMask = readU32le(bytes + 92);
    header.blueMask = readU32le(bytes + 96);
    header.alphaMask = readU32le(bytes + 100);
    header.caps = readU32le(bytes + 104);
    header.caps2 = readU32le(bytes + 108);
    if (!isValidImageDimension(header.width) || !isValidImageDimension(header.height))
        return ImageRefusal::badDimensions;
    return ImageRefusal::none;
}

const CompressedFormat* findCompressedFormat(uint32_t fourCC) {
    for (const CompressedFormat& format : kCompressedFormats)
        if (format.fourCC == fourCC) return &format;
    return nullptr;
}

// DXT1 has one FourCC with or without alpha, so the header's alpha flag decides.
int32_t glFormatFor(const CompressedFormat& format, const DdsHeader& header) {
    if (format.glFormat == kGlCompressedRgbDxt1 && header.hasAlphaPixels())
        return kGlCompressedRgbaDxt1;
    return format.glFormat;
}

// The longer side decides: 256 x 64 takes eight halvings to reach 1, hence nine levels.
uint32_t fullMipChainLength(uint32_t width, uint32_t height) {
    uint32_t size = width > height ? width : height;
    uint32_t levels = 1;
    while (size > 1) {
        size /= 2;
        ++levels;
    }
    return levels;
}

// A mipMapCount of 0 stays 0; callers summing level bytes raise it to 1.
uint32_t usableLevelCount(const DdsHeader& header) {
    const uint32_t chain = fullMipChainLength(header.width, header.height);
    return header.mipMapCount < chain ? header.mipMapCount : chain;
}

// Partial blocks count whole: 5 x 5 pixels take 2 x 2 blocks, or 32 bytes at 8 per block.
uint64_t compressedLevelBytes(uint32_t width, uint32_t height, uint32_t blockBytes) {
    return ((uint64_t(width) + 3) / 4) * ((uint64_t(height) + 3) / 4) * blockBytes;
}

uint64_t compressedChainBytes(uint32_t width, uint32_t height, uint32_t levels,
                              uint32_t blockBytes) {
    uint64_t total = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        total += compressedLevelBytes(width, height, blockBytes);
        width = nextMipDimension(width);
        height = nextMipDimension(height);
    }
    return total;
}

} // namespace dds
