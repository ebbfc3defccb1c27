#pragma once
// The DDS file header as the loader reads it, the compressed formats it knows, and the byte
// sizes of mip levels.

#include <cstdint>

#include "loaders/ImageRefusal.h"

class FileData;

namespace dds {

constexpr uint32_t kHeaderFlagCaps = 0x1;         // DDSD_CAPS
constexpr uint32_t kHeaderFlagPitch = 0x8;        // DDSD_PITCH
constexpr uint32_t kHeaderFlagDepth = 0x800000;   // DDSD_DEPTH
constexpr uint32_t kPixelFlagAlpha = 0x1;         // DDPF_ALPHAPIXELS
constexpr uint32_t kPixelFlagFourCC = 0x4;        // DDPF_FOURCC
constexpr uint32_t kPixelFlagLuminance = 0x20000; // DDPF_LUMINANCE
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCaps2CubeMap = 0x200;
// caps2 bits of the faces, in the order of the GL cube-map face targets (+X, -X, +Y, -Y, +Z, -Z).
constexpr uint32_t kCubeFaceBits[6] = {0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};

// The magic and the header; the level data starts here.
constexpr int32_t kDataOffset = 128;

constexpr int32_t kGlCompressedRgbDxt1 = 0x83F0;
constexpr int32_t kGlCompressedRgbaDxt1 = 0x83F1;
constexpr int32_t kGlCompressedRgbaDxt3 = 0x83F2;
constexpr int32_t kGlCompressedRgbaDxt5 = 0x83F3;

struct DdsHeader {
    uint32_t flags = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t pitchOrLinearSize = 0;
    uint32_t depth = 0;
    uint32_t mipMapCount = 0;
    uint32_t pixelFormatFlags = 0;
    uint32_t fourCC = 0;
    uint32_t rgbBitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    uint32_t caps = 0;
    uint32_t caps2 = 0;

    bool hasAlphaPixels() const { return (pixelFormatFlags & kPixelFlagAlpha) != 0; }
    bool hasFourCC() const { return (pixelFormatFlags & kPixelFlagFourCC) != 0; }
};

// Rewinds the file and reads the magic and the 124-byte header. notThisFormat for a wrong
// magic, truncatedHeader for a file shorter than the header, badDimensions for a width or
// height outside 1..kMaxImageDimension; none when the header was read.
ImageRefusal readDdsHeader(FileData& file, DdsHeader& header);

struct CompressedFormat {
    uint32_t fourCC;
    int32_t glFormat; // DXT1: the format without alpha; see glFormatFor
    int32_t blockBytes;
};

// The DXT1, DXT3 or DXT5 entry, or null for any other FourCC.
const CompressedFormat* findCompressedFormat(uint32_t fourCC);
// DXT1 carries 1-bit alpha when the pixel format says the pixels have alpha.
int32_t glFormatFor(const CompressedFormat& format, const DdsHeader& header);

// Levels from width x height down to 1 x 1.
uint32_t fullMipChainLength(uint32_t width, uint32_t height);
// The stored level count, limited to the full chain: GL cannot take levels below 1 x 1.
// 0 (no count given) stays 0.
uint32_t usableLevelCount(const DdsHeader& header);

// One level of w x h pixels in 4x4 blocks.
uint64_t compressedLevelBytes(uint32_t width, uint32_t height, uint32_t blockBytes);
// Levels 0 .. levels-1 from width x height, each dimension halved and at least 1.
uint64_t compressedChainBytes(uint32_t width, uint32_t height, uint32_t levels,
                              uint32_t blockBytes);

inline uint32_t nextMipDimension(uint32_t size) { return size > 1 ? size / 2 : 1; }

} // namespace dds
