#pragma once
// Portable Arbitrary Map (P7) files of uncompressed images.

#include <cstdint>
#include <vector>

class PictureRows;

// The whole PAM file of an uncompressed 1-, 3- or 4-component image (GRAYSCALE, RGB or
// RGB_ALPHA), top row of the picture first; empty when the rows are not writable.
std::vector<uint8_t> encodePam(const PictureRows& rows, int32_t width, int32_t height);
// encodePam written to path; false when there is nothing to write or writing fails.
bool writePam(const char* path, const PictureRows& rows, int32_t width, int32_t height);
