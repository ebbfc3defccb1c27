#pragma once
// The fast PNG path: every file whose chunks libpng reads without a word (it judges them on a
// stand-in of the file, PngMetadataCheck.h) and whose image data passes the checks libpng's inflate
// and row reading make, decoded without libpng to exactly the image the libpng path makes: every
// bit depth and colour type, interlaced or not. The image data is inflated in one call
// (libdeflate; zlib for a stream with a small window) into the filtered rows, which are unfiltered
// four at a time and expanded into the image, bottom row first.

#include <cstddef>
#include <cstdint>
#include <memory>

class Texture;

// The image, or null when the file is not one the fast path takes whole (then libpng decides,
// messages and refusals included). Never prints anything. The image limits and the data floor
// of the libpng path hold here too.
std::unique_ptr<Texture> decodePngFast(const uint8_t* bytes, size_t byteCount);
