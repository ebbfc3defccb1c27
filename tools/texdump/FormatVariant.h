#pragma once
// The variant of a format that a file's header announces, in words, with what the loader of that
// format does decode: what texdump adds to a refusal for a variant that is not decoded or a
// header value the format does not define.

#include <cstddef>
#include <cstdint>
#include <string>

// For format "BMP", "DDS", "JPEG", "PNG" or "TGA" (as formatOfExtension names them): e.g. for
// ImageMagick's default BMP "a 124-byte information header (BITMAPV5HEADER, ImageMagick's
// default), 24 bits per pixel, no compression; decoded is the 40-byte BITMAPINFOHEADER (write
// BMP3:FILE.bmp with ImageMagick) ...". Empty when the bytes are too short to say more.
std::string describeFormatVariant(const std::string& format, const uint8_t* bytes, size_t size);
