#include "loaders/internal/PngFastDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <libdeflate.h>

#include "base/ByteReader.h"
#include "base/HeapBuffer.h"
#include "base/HugePageAdvice.h"
#include "base/ImageLimits.h"
#include "loaders/internal/ImageMaker.h"
#include "loaders/internal/PngChunkLayout.h"
#include "loaders/internal/PngDataFloor.h"
#include "loaders/internal/PngUnfilter.h"
#include "texture/Texture.h"

namespace {

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

int componentsOf(uint8_t colorType) { return colorType == 0 ? 1 : colorType == 6 ? 4 : 3; }
int pixelBytesOf(uint8_t colorType) { return colorType == 2 ? 3 : colorType == 6 ? 4 : 1; }

// zlib (and so libpng) refuses a distance beyond the window the stream's header declares, which
// libdeflate does not check; only an output that fits inside that window cannot hold one.
bool windowCoversOutput(const PngLayout& layout, size_t outputBytes) {
    const uint32_t windowBits = (layout.imageData.front().data[0] >> 4) + 8;
    return windowBits >= 15 || outputBytes <= (size_t(1) << windowBits);
}

// The image data in one piece, each chunk's CRC checked on the way (null for a mismatch): the
// only chunk's contents in place, or the chunks joined in the scratch space when there is one
// (the image's own buffer, rewritten whole afterwards), else in a buffer of their own. A chunk is
// copied right after its CRC is taken, while it is still in the cache.
const uint8_t* joinedImageData(const PngLayout& layout, uint8_t* scratch, HeapBuffer<uint8_t>& joined) {
    if (layout.imageData.size() == 1)
        return pngChunkCrcMatches(layout.imageData.front()) ? layout.imageData.front().data : nullptr;
    uint8_t* target = scratch;
    if (target == nullptr) {
        joined.reset(static_cast<uint8_t*>(std::malloc(layout.imageDataBytes)));
        if (!joined) return nullptr;
        adviseHugePages(joined.get(), layout.imageDataBytes);
        target = joined.get();
    }
    size_t at = 0;
    for (const PngByteSpan& span : layout.imageData) {
        if (!pngChunkCrcMatches(span)) return nullptr;
        std::memcpy(target + at, span.data, span.size);
        at += span.size;
    }
    return target;
}

// The stream's two-byte header as zlib reads it: deflate, a window of at most 32 KiB, the check
// bits right, and no preset dictionary (libpng has none to give).
bool zlibHeaderSound(const uint8_t* stream) {
    const uint32_t method = stream[0], flags = stream[1];
    return (method & 0x0f) == 8 && (method >> 4) <= 7 && (method * 256 + flags) % 31 == 0 && (flags & 0x20) == 0;
}

struct InflatedRows {
    HeapBuffer<uint8_t> rows;
    uint32_t adler32 = 0; // as the stream's last four bytes give it
};

// The filtered rows (a filter byte, then the row), exactly filteredBytes of them: a stream that
// ends early, runs on or leaves data unread is libpng's to report. The rows' Adler-32 is left to
// the unfiltering, which takes it group by group while the rows are in the cache (a separate
// pass would read them from memory once more).
InflatedRows inflateRows(const PngLayout& layout, size_t filteredBytes, uint8_t* scratch) {
    constexpr size_t kHeader = 2, kTrailer = 4;
    HeapBuffer<uint8_t> joined;
    const uint8_t* input = joinedImageData(layout, scratch, joined);
    if (input == nullptr || layout.imageDataBytes < kHeader + kTrailer || !zlibHeaderSound(input)) return {};
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
    InflatedRows inflated;
    inflated.rows.reset(static_cast<uint8_t*>(std::malloc(filteredBytes)));
    if (!decompressor || !inflated.rows) return {};
    adviseHugePages(inflated.rows.get(), filteredBytes);
    const size_t deflateBytes = layout.imageDataBytes - kHeader - kTrailer;
    size_t consumed = 0, produced = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        decompressor.get(), input + kHeader, deflateBytes, inflated.rows.get(), filteredBytes, &consumed, &produced);
    if (result != LIBDEFLATE_SUCCESS || consumed != deflateBytes || produced != filteredBytes) return {};
    inflated.adler32 = readU32be(input + kHeader + deflateBytes);
    return inflated;
}

// Four consecutive filtered rows of stride bytes each: their filter types and the bytes after.
struct FourFilteredRows {
    uint8_t filterTypes[4];
    const uint8_t* raws[4];
    FourFilteredRows(const uint8_t* filtered, size_t stride) {
        for (size_t k = 0; k < 4; ++k) {
            filterTypes[k] = filtered[k * stride];
            raws[k] = filtered + k * stride + 1;
        }
    }
};

// Grey, RGB and RGBA rows are unfiltered straight into their image rows (the file's first row is
// the image's last), each with the image row of the file row above as its prior row; adler32
// takes in every filtered byte.
bool unfilterIntoImage(const uint8_t* filtered, size_t rowBytes, int pixelBytes, Texture& image, uint32_t& adler32) {
    const uint32_t height = uint32_t(image.getHeight());
    const std::vector<uint8_t> zeros(rowBytes, 0);
    uint8_t* data = image.getData();
    const uint8_t* prior = zeros.data();
    const size_t stride = 1 + rowBytes;
    auto imageRow = [&](uint32_t y) { return data + size_t(height - 1 - y) * rowBytes; };
    uint32_t y = 0;
    // Four rows at a time, so that their pixel chains run side by side.
    for (; y + 3 < height; y += 4, filtered += 4 * stride) {
        const FourFilteredRows rows(filtered, stride);
        uint8_t* const outs[4] = {imageRow(y), imageRow(y + 1), imageRow(y + 2), imageRow(y + 3)};
        adler32 = libdeflate_adler32(adler32, filtered, 4 * stride);
        if (!unfilterPngRowQuad(rows.filterTypes, rows.raws, prior, outs, rowBytes, pixelBytes)) return false;
        prior = outs[3];
    }
    for (; y < height; ++y, filtered += stride) {
        adler32 = libdeflate_adler32(adler32, filtered, stride);
        if (!unfilterPngRow(filtered[0], filtered + 1, prior, imageRow(y), rowBytes, pixelBytes)) return false;
        prior = imageRow(y);
    }
    return true;
}

// Going left to right, the 4-byte store of pixel x ends where pixel x + 1 begins; the last pixel
// takes its 3 bytes alone.
void lookUpPalette(const uint8_t* indices, uint32_t width, const uint32_t* words, uint8_t* out) {
    uint32_t x = 0;
    for (; x + 1 < width; ++x) std::memcpy(out + 3 * size_t(x), &words[indices[x]], 4);
    std::memcpy(out + 3 * size_t(x), &words[indices[x]], 3);
}

// Palette rows are unfiltered four at a time into index rows and looked up into the image; adler32
// takes in every filtered byte. An index past the palette is libpng's to warn about.
bool unfilterPaletteIntoImage(const uint8_t* filtered, const PngLayout& layout, Texture& image, uint32_t& adler32) {
    const uint32_t width = layout.width, height = layout.height;
    const size_t stride = 1 + size_t(width);
    // Five index rows: the four being made and the last of the group before them.
    std::vector<uint8_t> indexRows(5 * size_t(width), 0);
    auto indexRow = [&](int k) { return indexRows.data() + size_t(k) * width; };
    uint8_t* data = image.getData();
    uint8_t largest = 0;
    auto lookUp = [&](const uint8_t* indices, uint32_t y) {
        largest = std::max(largest, *std::max_element(indices, indices + width));
        lookUpPalette(indices, width, layout.paletteWords, data + size_t(height - 1 - y) * 3 * width);
    };
    uint32_t y = 0;
    for (; y + 3 < height; y += 4, filtered += 4 * stride) {
        const FourFilteredRows rows(filtered, stride);
        uint8_t* const outs[4] = {indexRow(1), indexRow(2), indexRow(3), indexRow(4)};
        adler32 = libdeflate_adler32(adler32, filtered, 4 * stride);
        if (!unfilterPngRowQuad(rows.filterTypes, rows.raws, indexRow(0), outs, width, 1)) return false;
        for (int k = 0; k < 4; ++k) lookUp(outs[k], y + uint32_t(k));
        std::memcpy(indexRow(0), indexRow(4), width);
    }
    for (; y < height; ++y, filtered += stride) {
        adler32 = libdeflate_adler32(adler32, filtered, stride);
        if (!unfilterPngRow(filtered[0], filtered + 1, indexRow(0), indexRow(1), width, 1)) return false;
        lookUp(indexRow(1), y);
        std::memcpy(indexRow(0), indexRow(1), width);
    }
    return largest < layout.paletteCount;
}

} // namespace

std::unique_ptr<Texture> decodePngFast(const uint8_t* bytes, size_t byteCount) {
    PngLayout layout;
    if (!readPngLayout(bytes, byteCount, layout)) return nullptr;
    const int components = componentsOf(layout.colorType);
    const int pixelBytes = pixelBytesOf(layout.colorType);
    size_t imageBytes = 0;
    if (imageSizeRefusal(layout.width, layout.height, components, imageBytes) != ImageRefusal::none) return nullptr;
    if (!pngFileCanHoldImage(layout.width, layout.height, uint32_t(8 * pixelBytes), uint32_t(components), byteCount))
        return nullptr;
    const size_t rowBytes = size_t(layout.width) * size_t(pixelBytes);
    const size_t filteredBytes = size_t(layout.height) * (1 + rowBytes);
    if (!windowCoversOutput(layout, filteredBytes)) return nullptr;

    DecodeResult made = makeImage(layout.width, layout.height, components, PixelWrites::whole);
    if (!made.image) return nullptr;
    // Every byte of the image is written by the unfiltering, so until then its buffer can hold
    // the joined image data: fewer fresh pages, and no more memory than image and filtered rows.
    uint8_t* scratch = layout.imageDataBytes <= imageBytes ? made.image->getData() : nullptr;
    const InflatedRows inflated = inflateRows(layout, filteredBytes, scratch);
    if (!inflated.rows) return nullptr;
    uint32_t adler32 = 1; // Adler-32 of no bytes
    const uint8_t* filtered = inflated.rows.get();
    const bool unfiltered = layout.colorType == 3
                                ? unfilterPaletteIntoImage(filtered, layout, *made.image, adler32)
                                : unfilterIntoImage(filtered, rowBytes, pixelBytes, *made.image, adler32);
    // Rows that do not match the stream's Adler-32 are libpng's to report.
    if (!unfiltered || adler32 != inflated.adler32) return nullptr;
    return std::move(made.image);
}
