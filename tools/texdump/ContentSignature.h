#pragma once
// The file format that a file's first bytes announce, to tell a user whose file carries the
// wrong extension what it really holds.

#include <cstddef>
#include <cstdint>
#include <string>

// "BMP", "DDS", "JPEG", "PNG", "GIF", "ZIP", "RAR", ... or empty when the bytes carry no
// signature known here (TGA files have none at their start).
std::string formatOfContent(const uint8_t* bytes, size_t size);
// The format the default loaders read for an extension (lower case, no dot): "BMP", "DDS",
// "JPEG", "PNG", "TGA"; empty for any other extension.
std::string formatOfExtension(const std::string& extension);
