#pragma once
// The chunk walk of the fast PNG path: where the image data lies and what the header says. It
// reads the framing of the chunks up to the end of the image data and the header's fields; what
// every other chunk means, and whether libpng would say a word about it, is libpng's to judge
// (PngMetadataCheck.h). Any doubt is a "no": such files go to libpng.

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
    uint8_t bitDepth = 0;
    uint8_t colorType = 0;
    bool interlaced = false;
    // The samples per pixel for the colour type, times the bit depth.
    uint32_t bitsPerPixel() const {
        const uint32_t channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
        return channels * bitDepth;
    }
    // The header chunk's 13 bytes of data, as the file has them.
    const uint8_t* headerFields = nullptr;
    // File offsets: the end of the header chunk, the first image data chunk, and the end of the
    // last one of the run of image data chunks that follows it.
    size_t headerEnd = 0;
    size_t imageDataBegin = 0;
    size_t imageDataEnd = 0;
    // The image data chunks' contents, in file order, and their total size.
    std::vector<PngByteSpan> imageData;
    size_t imageDataBytes = 0;
};

// True when the file starts with the signature and a header chunk (right CRC, every field one
// PNG defines, each side within the image limits), and one run of non-empty image data chunks
// follows chunks that lie within the file; layout then holds where everything is. The image data
// chunks' CRCs are left to the decoder, which checks each one as it copies the chunk
// (pngChunkCrcMatches): the data is then read from memory once.
bool readPngLayout(const uint8_t* bytes, size_t byteCount, PngLayout& layout);
