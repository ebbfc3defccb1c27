#pragma once
// Resampling of 8-bit images, for the core-profile uploads that must give level 0 the size
// gluBuild*Mipmaps would give it.

#include <cstdint>

#include "base/HeapBuffer.h"

// The image of width x height pixels of `components` bytes resampled to newWidth x newHeight:
// each new pixel is the mean of the source area it covers (a box filter, which also serves
// enlarging). Null when a size is not a valid image size or memory runs out.
HeapBuffer<uint8_t> scaleImage(const uint8_t* pixels, int width, int height, int components,
                               int newWidth, int newHeight);
