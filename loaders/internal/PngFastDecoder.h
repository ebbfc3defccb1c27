#pragma once
// The fast PNG path: the common files (8-bit grey, RGB, RGBA and palette, not interlaced, with
// only chunks that libpng reads without a word) decoded without libpng, to exactly the image the
// libpng path makes. The image data is inflated in one call (libdeflate) into the filtered rows,
// which are unfiltered straight into the image, bottom row first, palette looked up on the way.

#include <cstddef>
#include <cstdint>
#include <memory>

class Texture;

// The image, or null when the file is not one the fast path takes whole (then libpng decides,
// messages and refusals included). Never prints anything. The image limits and the data floor
// of the libpng path hold here too.
std::unique_ptr<Texture> decodePngFast(const uint8_t* bytes, size_t byteCount);
