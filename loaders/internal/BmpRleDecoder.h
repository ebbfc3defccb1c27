#pragma once
// The run-length pixel streams of BMP (RLE8 and RLE4), decoded straight into an image of
// 3-component rows. Internal to the BMP loader.

#include <cstddef>
#include <cstdint>

#include "loaders/PixelPacking.h"

class Texture;

// Decodes commands until end of bitmap; false when the data ends before it. bitsPerIndex is
// 8 (RLE8) or 4 (RLE4). Stream row y is image row y; what lies outside the image is dropped.
bool decodeBmpRle(const uint8_t* stream, size_t size, int bitsPerIndex, const ColourTable& table,
                  Texture& image);
