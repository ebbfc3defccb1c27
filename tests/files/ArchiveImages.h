#pragma once
// Tiny BMP and TGA files with distinct pixels, for loading images out of archives.

#include <cstdint>
#include <string>

#include "support/LittleEndian.h"

namespace archiveimages {

using littleendian::put16;
using littleendian::put32;

// The colour of pixel (x, y), y counted from the bottom row.
inline void colourAt(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = uint8_t(40 * x + 7);
    g = uint8_t(60 * y + 11);
    b = uint8_t(13 * (x + y) + 100);
}

// A 24-bit bottom-up BMP; rows padded to 4 bytes.
inline std::string bmp(int width, int height) {
    int rowBytes = (width * 3 + 3) & ~3;
    std::string out = "BM";
    put32(out, uint32_t(54 + rowBytes * height));
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, uint32_t(width));
    put32(out, uint32_t(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, uint32_t(rowBytes * height));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            uint8_t r, g, b;
            colourAt(x, y, r, g, b);
            row += char(b);
            row += char(g);
            row += char(r);
        }
        row.resize(size_t(rowBytes), '\0');
        out += row;
    }
    return out;
}

// An uncompressed 32-bit true-colour TGA, bottom-left origin.
inline std::string tga(int width, int height) {
    std::string out;
    out += char(0);
    out += char(0);
    out += char(2);
    out += std::string(5, '\0');
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(width));
    put16(out, uint32_t(height));
    out += char(32);
    out += char(8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t r, g, b;
            colourAt(x, y, r, g, b);
            out += char(b);
            out += char(g);
            out += char(r);
            out += char(200 + x);
        }
    }
    return out;
}

} // namespace archiveimages
