#pragma once
// Portable Arbitrary Map (P7) files of uncompressed images.

#include <cstdint>
#include <vector>

class Texture;

// The whole PAM file of an uncompressed 1-, 3- or 4-component image (GRAYSCALE, RGB or
// RGB_ALPHA), the image's last row first, as a picture is read top down; empty otherwise.
std::vector<uint8_t> encodePam(const Texture& image);
// encodePam written to path; false when there is nothing to write or writing fails.
bool writePam(const char* path, const Texture& image);
