#pragma once
// How the pixels of one TGA file are stored and where its rows go in the image. Internal to
// the TGA loader.

#include <cstddef>
#include <cstdint>

#include "loaders/PixelPacking.h"

class Texture;

struct TgaPixelFormat {
    int bytesPerPixel = 0;   // 1 (an index or grey value), 2, 3 or 4
    int components = 0;      // of the image: 3 or 4
    bool topOrigin = false;  // the first stored row is the top of the picture
    ColourTable table{};     // for 1-byte pixels
};

// The 16-bit conversion shared by 15/16-bit pixels and colour-map entries: blue in bits 0-4,
// green 5-9, red 10-14, each widened to 0..255; bit 15 (attribute) is not read; alpha 255.
uint32_t convertTga16(uint16_t value);

// Uncompressed rows, all of which the caller has checked to be present.
void decodeTgaRaw(const uint8_t* pixels, const TgaPixelFormat& format, Texture& image);

// Run and raw packets, which may run across rows, until the last row is complete; false
// when the data ends before that.
bool decodeTgaRle(const uint8_t* packets, size_t size, const TgaPixelFormat& format, Texture& image);
