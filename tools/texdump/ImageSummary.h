#pragma once
// The one-line description texdump prints for a loaded image.

#include <cstdint>
#include <string>

class Texture;

// Bytes of pixel data: width * height * components for a plain image, the sizes of all its
// levels (at least one) for a compressed one; -1 when a level's size cannot be computed.
int64_t storedByteCount(const Texture& image);
// "PATH: WIDTHxHEIGHT, N components, format 0xXXXX, LEVELS levels, compressed|uncompressed,
// BYTES bytes".
std::string describeImage(const std::string& path, const Texture& image);
