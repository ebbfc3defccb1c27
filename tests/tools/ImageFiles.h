#pragma once
// Small image files in each format the loaders read, made by real encoders (BMP writer, libpng,
// libjpeg) or byte by byte (TGA, DDS).

#include <cstdint>
#include <string>
#include <vector>

namespace imagefiles {

// Pixels of a w x h picture with `components` channels, rows from the top down, every byte
// told apart from its neighbours.
std::vector<uint8_t> pattern(int width, int height, int components, unsigned seed = 1);

// 24-bit BMP of RGB rows given top row first.
std::string bmp(int width, int height, const std::vector<uint8_t>& rgbTopDown);
// PNG of grey (1), RGB (3) or RGBA (4) rows given top row first.
std::string png(int width, int height, int components, const std::vector<uint8_t>& topDown);
// Baseline JPEG of RGB rows given top row first.
std::string jpeg(int width, int height, const std::vector<uint8_t>& rgbTopDown);
// Uncompressed true-colour TGA (type 2, 24 or 32 bits) of RGB(A) rows given top row first,
// stored top-first (descriptor bit 5 set).
std::string tga(int width, int height, int components, const std::vector<uint8_t>& topDown);
// Uncompressed 24-bit DDS of RGB rows given top row first (DDS stores them so), unpadded rows.
std::string rgbDds(int width, int height, const std::vector<uint8_t>& rgbTopDown);
// DXT1 DDS of width x height with the given number of levels (block contents patterned).
std::string dxt1(int width, int height, int levels);

} // namespace imagefiles
