#pragma once
// Writes 8-bit PNG files with libpng's writer: the form PngLoader reads back.

#include <cstdint>
#include <cstdio>

// width x height pixels of 1 (grey), 3 (R, G, B) or 4 (R, G, B, A) bytes into an open file;
// topDownRows[y] is row y counted from the top of the picture, width x components bytes long.
// False when the size or the components cannot be written or libpng fails.
bool writePngFile(std::FILE* file, int32_t width, int32_t height, int components,
                  const uint8_t* const* topDownRows);
