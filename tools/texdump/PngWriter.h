#pragma once
// PNG files of uncompressed images, written with libpng.

#include <cstdint>

class PictureRows;

// An 8-bit grey (1 component), RGB (3) or RGBA (4) PNG of the picture, top row first; false
// when the rows are not writable or writing fails.
bool writePng(const char* path, const PictureRows& rows, int32_t width, int32_t height);
