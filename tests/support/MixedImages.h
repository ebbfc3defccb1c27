#pragma once
// Sets of image files of mixed formats (PNG, JPEG, BMP, DDS, TGA) and sizes, made in memory from
// the photo-like test pictures by real encoders (libpng, libjpeg, the kit's BMP writer) and by
// byte-built headers (DXT1 DDS, uncompressed TGA): for the concurrency tests and the batch
// loading benchmark.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loaders/BmpWriter.h"
#include "support/JpegTestCodec.h"
#include "support/LittleEndian.h"
#include "support/PngTestCodec.h"
#include "support/TestPictures.h"
#include "texture/Texture.h"

namespace mixedimages {

enum class Format { png, jpeg, bmp, dds, tga };

inline const char* extensionOf(Format format) {
    switch (format) {
    case Format::png: return "png";
    case Format::jpeg: return "jpg";
    case Format::bmp: return "bmp";
    case Format::dds: return "dds";
    case Format::tga: return "tga";
    }
    return "";
}

struct ImageFile {
    std::string name; // e.g. "image0007.png"
    std::vector<uint8_t> bytes;
};

// A DXT1 file of one level whose blocks are made from the seed.
inline std::vector<uint8_t> dxt1File(uint32_t width, uint32_t height, uint32_t seed) {
    const size_t blocks = size_t((width + 3) / 4) * ((height + 3) / 4);
    std::vector<uint8_t> bytes(128 + blocks * 8, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    littleendian::put32(bytes, 4, 124);
    littleendian::put32(bytes, 8, 0x00081007); // caps, height, width, pixel format, linear size
    littleendian::put32(bytes, 12, height);
    littleendian::put32(bytes, 16, width);
    littleendian::put32(bytes, 20, uint32_t(blocks * 8));
    littleendian::put32(bytes, 76, 32);
    littleendian::put32(bytes, 80, 0x4); // four-CC
    std::memcpy(bytes.data() + 84, "DXT1", 4);
    littleendian::put32(bytes, 108, 0x1000);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 128; i < bytes.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = uint8_t(state >> 24);
    }
    return bytes;
}

// An uncompressed 24-bit TGA (rows bottom-up, B, G, R) of the RGB picture (rows top-down).
inline std::vector<uint8_t> tgaFile(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = uint8_t(width);
    bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height);
    bytes[15] = uint8_t(height >> 8);
    bytes[16] = 24;
    for (uint32_t y = height; y-- > 0;) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = &rgb[(size_t(y) * width + x) * 3];
            bytes.insert(bytes.end(), {pixel[2], pixel[1], pixel[0]});
        }
    }
    return bytes;
}

// One file of the format holding the seed's width x height picture.
inline std::vector<uint8_t> imageBytes(Format format, uint32_t width, uint32_t height, uint32_t seed) {
    if (format == Format::dds) return dxt1File(width, height, seed);
    const std::vector<uint8_t> rgb = loadertest::pictureSamples(width, height, 3, seed);
    switch (format) {
    case Format::png:
        return pngtest::encode({PNG_COLOR_TYPE_RGB, 8, false}, width, height,
                               std::vector<uint16_t>(rgb.begin(), rgb.end()));
    case Format::jpeg: return jpegtest::encode(rgb.data(), width, height, 3);
    case Format::bmp: {
        std::vector<uint8_t> bottomUp(rgb.size());
        const size_t row = size_t(width) * 3;
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(&bottomUp[y * row], &rgb[(height - 1 - y) * row], row);
        return encodeBmp(int32_t(width), int32_t(height), bottomUp.data());
    }
    case Format::tga: return tgaFile(width, height, rgb);
    case Format::dds: break;
    }
    return {};
}

// count files, the formats taken in turn, square sides spread from minSide to maxSide (each a
// multiple of 4), named imageNNNN.EXT.
inline std::vector<ImageFile> mixedImages(size_t count, const std::vector<Format>& formats,
                                          uint32_t minSide, uint32_t maxSide) {
    std::vector<ImageFile> files;
    files.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const Format format = formats[i % formats.size()];
        // A spread that does not follow the formats' turn: every format gets every size.
        const uint32_t steps = (maxSide - minSide) / 4 + 1;
        const uint32_t side = minSide + 4 * uint32_t((i * 7919 / formats.size()) % steps);
        char name[32];
        std::snprintf(name, sizeof name, "image%04zu.%s", i, extensionOf(format));
        files.push_back({name, imageBytes(format, side, side, uint32_t(i + 1))});
    }
    return files;
}

// What a decoded image holds, for telling two decodes of the same file apart.
struct ImageContent {
    int32_t width = 0, height = 0, components = 0, format = 0;
    bool compressed = false;
    std::vector<uint8_t> bytes; // the pixels, or the first level's blocks

    bool operator==(const ImageContent& other) const {
        return width == other.width && height == other.height && components == other.components &&
               format == other.format && compressed == other.compressed && bytes == other.bytes;
    }
};

inline ImageContent contentOf(const Texture& image) {
    ImageContent content{image.getWidth(), image.getHeight(), image.getNumComponents(),
                         image.getFormat(), image.isCompressed(), {}};
    const int64_t size = image.isCompressed()
                             ? compressedLevelSize(image.getFormat(), image.getWidth(), image.getHeight())
                             : int64_t(image.getWidth()) * image.getHeight() * image.getNumComponents();
    if (image.getData() != nullptr && size > 0) content.bytes.assign(image.getData(), image.getData() + size);
    return content;
}

} // namespace mixedimages
