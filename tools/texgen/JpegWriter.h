#pragma once
// Baseline JPEG encoding of an RGB picture through libjpeg's compressor.

#include <string>

#include "tools/texgen/RgbImage.h"

// Writes the picture to path with the given quality (1-100); false when encoding or writing fails.
bool writeJpeg(const std::string& path, const RgbImage& image, int quality);
