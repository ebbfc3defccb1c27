#pragma once
// Writes 24-bit, bottom-up, uncompressed Windows bitmaps: the form BmpLoader reads back.

#include <cstdint>
#include <vector>

// The whole file for width x height pixels given as rows of R, G, B bytes with no gaps, row 0
// first (the picture's bottom row, as in a 3-component Texture). Empty when the size is not
// one an image may have.
std::vector<uint8_t> encodeBmp(int32_t width, int32_t height, const uint8_t* rgbRows);

// encodeBmp written to path (created with mode 0644, or truncated); false on any failure.
bool writeBmp(const char* path, int32_t width, int32_t height, const uint8_t* rgbRows);
