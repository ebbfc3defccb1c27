#pragma once
// BMP and TGA benchmark inputs: a photo-like RGB picture (gradients with noise) and the files
// made from it, plus a run-length 8-bit BMP and the same pixels uncompressed.

#include <cstdint>

#include "bench/support/ByteFiles.h"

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

// Header and grey-ramp colour table of an 8-bit BMP whose pixel data of dataBytes follows.
inline Bytes bmp8Header(int size, uint32_t compression, size_t dataBytes) {
    Bytes file;
    const uint32_t offset = 54 + 1024;
    put16(file, 0x4D42);
    put32(file, uint32_t(offset + dataBytes));
    put32(file, 0);
    put32(file, offset);
    put32(file, 40);
    put32(file, uint32_t(size));
    put32(file, uint32_t(size));
    put16(file, 1);
    put16(file, 8);
    put32(file, compression);
    put32(file, uint32_t(dataBytes));
    for (int i = 0; i < 4; ++i) put32(file, 0);
    for (int i = 0; i < 256; ++i) put32(file, uint32_t(i * 0x010203));
    return file;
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
    Bytes file = bmp8Header(size, 1, stream.size());
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

// The pixels of rle8Bmp(size) as a plain 8-bit bitmap, for readers without RLE.
inline Bytes palettedBmp(int size) {
    Bytes rows(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int start = x & ~15, i = x & 15;
            rows[size_t(y) * size + x] = i < 8 ? uint8_t(start >> 4) : uint8_t(start + y + i - 8);
        }
    Bytes file = bmp8Header(size, 0, rows.size());
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

inline Bytes tgaHeader(int size, int type) {
    Bytes file = {0, 0, uint8_t(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(file, uint32_t(size));
    put16(file, uint32_t(size));
    file.push_back(24);
    file.push_back(0);
    return file;
}

inline Bytes rawTga(int size, const Bytes& rgb) {
    Bytes file = tgaHeader(size, 2);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        file.push_back(rgb[i + 2]);
        file.push_back(rgb[i + 1]);
        file.push_back(rgb[i]);
    }
    return file;
}

// Run packets of 16 and raw packets of 16, alternating, running across rows.
inline Bytes rleTga(int size, const Bytes& rgb) {
    Bytes file = tgaHeader(size, 10);
    const size_t pixels = size_t(size) * size;
    for (size_t i = 0; i < pixels; i += 32) {
        const uint8_t* p = &rgb[i * 3];
        file.push_back(0x80 | 15);
        file.insert(file.end(), {p[2], p[1], p[0]});
        file.push_back(15);
        for (size_t j = 16; j < 32; ++j) file.insert(file.end(), {p[j * 3 + 2], p[j * 3 + 1], p[j * 3]});
    }
    return file;
}

} // namespace benchsupport
