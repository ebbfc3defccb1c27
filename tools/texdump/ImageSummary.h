#pragma once
// What texdump prints for a loaded image: the info line and its JSON form.

#include <cstdint>
#include <string>

class Texture;

// Bytes of pixel data: width * height * components for a plain image, the sizes of all its
// levels (at least one) for a compressed one; -1 when a level's size cannot be computed.
int64_t storedByteCount(const Texture& image);
// "PATH: WIDTHxHEIGHT, N components, format 0xXXXX, LEVELS levels, compressed|uncompressed,
// BYTES bytes".
std::string describeImage(const std::string& path, const Texture& image);
// The GL name of an image format ("GL_RGB", "GL_COMPRESSED_RGBA_S3TC_DXT5_EXT"), or its value
// as "0xXXXX" for one the loaders never give.
std::string glFormatName(uint32_t format);
// The info line's facts as one JSON object: path (and path_bytes when it is not UTF-8, see
// tools/texdump/JsonText.h), width, height, components, format (its GL name), format_value,
// levels, compressed, bytes.
std::string describeImageJson(const std::string& path, const Texture& image);
