#include "loaders/internal/PngMetadataCheck.h"

#include <algorithm>
#include <cstring>

#include <libdeflate.h>
#include <png.h>

#include "loaders/internal/PngReader.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kHeaderChunkBytes = 12 + 13;
constexpr size_t kMaxFilteredPixel = 1 + 8; // the filter byte and one pixel of 64 bits
// zlib header, one stored block (5 bytes of framing), the row, Adler-32.
constexpr size_t kTinyStreamBytes = 2 + 5 + kMaxFilteredPixel + 4;

void putU32be(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

// A chunk of the given type at `at`, its data already in place after the type: length and CRC.
size_t frameChunk(uint8_t* at, const char* type, size_t dataBytes) {
    putU32be(at, uint32_t(dataBytes));
    std::memcpy(at + 4, type, 4);
    putU32be(at + 8 + dataBytes, libdeflate_crc32(0, at + 4, 4 + dataBytes));
    return 12 + dataBytes;
}

// The stand-in's own bytes: the signature and a 1x1 header (first piece), and an image data chunk
// holding the one row of a 1x1 image (filter None, pixel zero; an interlaced 1x1 image has only
// the first pass) as a stored block (the other piece).
struct StandInParts {
    uint8_t head[sizeof kSignature + kHeaderChunkBytes];
    uint8_t imageData[12 + kTinyStreamBytes];
    size_t imageDataBytes = 0;

    explicit StandInParts(const PngLayout& layout) {
        std::memcpy(head, kSignature, sizeof kSignature);
        uint8_t* header = head + sizeof kSignature;
        putU32be(header + 8, 1);
        putU32be(header + 12, 1);
        std::memcpy(header + 16, layout.headerFields + 8, 5); // depth, colour type, methods, interlace
        frameChunk(header, "IHDR", 13);

        const size_t rowBytes = 1 + (layout.bitsPerPixel() + 7) / 8;
        uint8_t* stream = imageData + 8;
        stream[0] = 0x78; // deflate, 32 KiB window, check bits right, no dictionary
        stream[1] = 0x01;
        stream[2] = 0x01; // the last block, stored
        stream[3] = uint8_t(rowBytes);
        stream[4] = 0;
        stream[5] = uint8_t(~rowBytes);
        stream[6] = 0xFF;
        std::memset(stream + 7, 0, rowBytes);
        putU32be(stream + 7 + rowBytes, uint32_t(rowBytes) << 16 | 1); // Adler-32 of zero bytes
        imageDataBytes = frameChunk(imageData, "IDAT", 7 + rowBytes + 4);
    }
};

void copyPalette(png_structp png, png_infop info, PngPalette& palette) {
    png_colorp entries = nullptr;
    int count = 0;
    palette = PngPalette();
    if (png_get_PLTE(png, info, &entries, &count) == 0 || entries == nullptr) return;
    palette.count = uint32_t(std::clamp(count, 0, 256));
    for (uint32_t i = 0; i < palette.count; ++i) {
        const uint8_t rgb[3] = {entries[i].red, entries[i].green, entries[i].blue};
        std::memcpy(&palette.words[i], rgb, 3);
    }
}

} // namespace

bool libpngReadsMetadataSilently(const uint8_t* bytes, size_t byteCount, const PngLayout& layout,
                                 PngPalette& palette) {
    const StandInParts parts(layout);
    PngInputPieces pieces;
    pieces.add(parts.head, sizeof parts.head);
    pieces.add(bytes + layout.headerEnd, layout.imageDataBegin - layout.headerEnd);
    pieces.add(parts.imageData, parts.imageDataBytes);
    pieces.add(bytes + layout.imageDataEnd, byteCount - layout.imageDataEnd);
    PngReader reader(pieces, byteCount);
    if (!reader.isCreated() || !reader.readInfo()) return false;
    copyPalette(reader.pngStruct(), reader.pngInfo(), palette);
    // The steps the libpng path takes, on the one row.
    uint8_t row[8 * 4] = {};
    uint8_t* rows[1] = {row};
    if (!reader.requestByteSamples()) return false;
    if (png_get_rowbytes(reader.pngStruct(), reader.pngInfo()) > sizeof row) return false;
    const bool readRows = layout.interlaced ? reader.readImage(rows) : reader.readRow(row);
    return readRows && reader.readEnd() && !reader.saidAnything();
}
