#pragma once
// The chunk walk of the fast PNG path: it accepts a file only when libpng would read every chunk
// of it without an error or a warning, and only for what the fast path decodes (8-bit grey, RGB,
// RGBA and palette images, not interlaced). Any doubt is a "no": such files go to libpng.

#include <cstddef>
#include <cstdint>
#include <vector>

// An image data chunk's contents and the CRC its file gives for type and contents.
struct PngByteSpan {
    const uint8_t* data;
    size_t size;
    uint32_t storedCrc;
};

// True when the span's type (the 4 bytes before its data) and data have the CRC the file gives.
bool pngChunkCrcMatches(const PngByteSpan& span);

struct PngLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colorType = 0;
    // The palette's entries as R, G, B, 0 in memory; the entries past paletteCount stay 0.
    uint32_t paletteWords[256] = {};
    uint32_t paletteCount = 0;
    // The image data chunks' contents, in file order, and their total size.
    std::vector<PngByteSpan> imageData;
    size_t imageDataBytes = 0;
};

// True when the file's signature, every chunk's length, type, CRC, place and content are ones
// libpng takes silently and the fast path models; layout then holds what decoding needs. The
// image data chunks' CRCs are left to the decoder, which checks each one as it copies the chunk
// (pngChunkCrcMatches): the data is then read from memory once.
bool readPngLayout(const uint8_t* bytes, size_t byteCount, PngLayout& layout);
