#pragma once
// BMP and TGA benchmark inputs: a photo-like RGB picture (gradients with noise) and the files
// made from it, plus a run-length 8-bit BMP and the same pixels uncompressed.

#include <cstdint>
#include <utility>

#include "bench/support/ByteFiles.h"
#include "support/BmpFixture.h"
#include "support/TgaFixture.h"

namespace benchsupport {

// A picture with smooth gradients and some noise, as R, G, B rows.
inline Bytes bmpTgaPicture(int size) {
    Bytes rgb(size_t(size) * size * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = &rgb[(size_t(y) * size + x) * 3];
            p[0] = uint8_t(x >> 4);
            p[1] = uint8_t(y >> 4);
            p[2] = uint8_t((x + y) >> 5 ^ (noise >> 29));
        }
    return rgb;
}

// An 8-bit size x size BMP with a colour ramp for its table, holding the pixel data given.
inline Bytes bmp8(int size, uint32_t compression, Bytes data) {
    fixture::BmpFile file;
    file.width = file.height = size;
    file.bitsPerPixel = 8;
    file.compression = compression;
    for (uint32_t i = 0; i < 256; ++i) file.palette.push_back((i * 0x010203) & 0xFFFFFF);
    file.pixels = std::move(data);
    return file.bytes();
}

// RLE8 rows of alternating encoded runs (8 pixels) and absolute runs (8 pixels), then end of
// line; end of bitmap after the last row. size must be a multiple of 16.
inline Bytes rle8Bmp(int size) {
    Bytes stream;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; x += 16) {
            stream.push_back(8);
            stream.push_back(uint8_t(x >> 4));
            stream.push_back(0);
            stream.push_back(8);
            for (int i = 0; i < 8; ++i) stream.push_back(uint8_t(x + y + i));
        }
        stream.push_back(0);
        stream.push_back(y + 1 < size ? 0 : 1);
    }
    return bmp8(size, 1, std::move(stream));
}

// The pixels of rle8Bmp(size) as a plain 8-bit bitmap, for readers without RLE.
inline Bytes palettedBmp(int size) {
    Bytes rows(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int start = x & ~15, i = x & 15;
            rows[size_t(y) * size + x] = i < 8 ? uint8_t(start >> 4) : uint8_t(start + y + i - 8);
        }
    return bmp8(size, 0, std::move(rows));
}

// A 24-bit size x size TGA of the given type holding the pixel data given.
inline Bytes tga24(int size, int type, Bytes data) {
    fixture::TgaFile file;
    file.imageType = type;
    file.width = file.height = size;
    file.pixels = std::move(data);
    return file.bytes();
}

inline Bytes rawTga(int size, const Bytes& rgb) {
    Bytes pixels;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        pixels.push_back(rgb[i + 2]);
        pixels.push_back(rgb[i + 1]);
        pixels.push_back(rgb[i]);
    }
    return tga24(size, 2, std::move(pixels));
}

// Run packets of 16 and raw packets of 16, alternating, running across rows.
inline Bytes rleTga(int size, const Bytes& rgb) {
    Bytes packets;
    const size_t pixels = size_t(size) * size;
    for (size_t i = 0; i < pixels; i += 32) {
        const uint8_t* p = &rgb[i * 3];
        packets.push_back(0x80 | 15);
        packets.insert(packets.end(), {p[2], p[1], p[0]});
        packets.push_back(15);
        for (size_t j = 16; j < 32; ++j) packets.insert(packets.end(), {p[j * 3 + 2], p[j * 3 + 1], p[j * 3]});
    }
    return tga24(size, 10, std::move(packets));
}

} // namespace benchsupport
