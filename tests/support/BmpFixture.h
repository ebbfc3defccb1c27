#pragma once
// Byte-built Windows bitmaps for the BMP loader tests.

#include <cstdint>
#include <vector>

#include "support/FixtureBytes.h"

namespace fixture {

struct BmpFile {
    int32_t width = 1;
    int32_t height = 1;
    int bitsPerPixel = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette; // 0xRRGGBB, stored blue, green, red, 0
    Bytes pixels;                  // everything after the colour table
    uint16_t signature = 0x4D42;
    uint32_t infoHeaderSize = 40;
    uint16_t planes = 1;
    int64_t pixelOffset = -1; // -1: right after the colour table

    Bytes bytes() const {
        const uint32_t offset = pixelOffset >= 0 ? uint32_t(pixelOffset) : uint32_t(54 + 4 * palette.size());
        Bytes out;
        write16(out, signature);
        write32(out, uint32_t(offset + pixels.size()));
        write32(out, 0);
        write32(out, offset);
        write32(out, infoHeaderSize);
        write32(out, uint32_t(width));
        write32(out, uint32_t(height));
        write16(out, planes);
        write16(out, uint32_t(bitsPerPixel));
        write32(out, compression);
        write32(out, uint32_t(pixels.size()));
        write32(out, 2835);
        write32(out, 2835);
        write32(out, uint32_t(palette.size()));
        write32(out, 0);
        for (uint32_t rgb : palette) append(out, {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int(rgb >> 16), 0});
        append(out, pixels);
        return out;
    }
};

// The 3 bytes R, G, B of a 0xRRGGBB colour.
inline Bytes rgb(uint32_t colour) {
    return {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
}

} // namespace fixture
