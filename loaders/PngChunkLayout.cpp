/*
 * Walks the chunks of a PNG held in memory up to the end of its first run of IDAT chunks,
 * recording the header fields and where each piece of compressed data lies. No chunk contents are
 * copied: the layout points into the caller's bytes, which must outlive it. The header's CRC is
 * checked during the walk, but those of the image data are just stored, for pngChunkCrcMatches to
 * compare later.
 */
#include "loaders/internal/PngChunkLayout.h"

#include <cstring>

#include <libdeflate.h>

#include "base/ByteReader.h"
#include "base/ImageLimits.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kChunkFraming = 12; // length, type, CRC
constexpr uint32_t kHeaderBytes = 13;

bool isType(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool isDefinedDepth(uint8_t colorType, uint8_t bitDepth) {
    switch (colorType) {
    case 0: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6: return bitDepth == 8 || bitDepth == 16;
    default: return false;
    }
}

// A refused header can leave its width and height in the layout, so the fields count only after
// true.
bool acceptHeader(const uint8_t* data, PngLayout& layout) {
    layout.width = readU32be(data);
    layout.height = readU32be(data + 4);
    const uint8_t bitDepth = data[8], colorType = data[9];
    const uint8_t compression = data[10], filter = data[11], interlace = data[12];
    if (!isValidImageDimension(layout.width) || !isValidImageDimension(layout.height)) return false;
    if (!isDefinedDepth(colorType, bitDepth) || compression != 0 || filter != 0 || interlace > 1) return false;
    layout.bitDepth = bitDepth;
    layout.colorType = colorType;
    layout.interlaced = interlace == 1;
    layout.headerFields = data;
    return true;
}

} // namespace

// The CRC also covers the four type bytes in front of the contents, so the span must still point
// into the file, not at a copy of the contents.
bool pngChunkCrcMatches(const PngByteSpan& span) {
    return libdeflate_crc32(0, span.data - 4, 4 + span.size) == span.storedCrc;
}

// Image data is appended to the layout and its byte count added up without a reset, so the caller
// passes a fresh one.
bool readPngLayout(const uint8_t* bytes, size_t byteCount, PngLayout& layout) {
    if (byteCount < sizeof kSignature + kChunkFraming + kHeaderBytes ||
        std::memcmp(bytes, kSignature, sizeof kSignature) != 0)
        return false;
    // The header first, whole: the stand-in the metadata check reads has a header of its own.
    const uint8_t* header = bytes + sizeof kSignature;
    if (readU32be(header) != kHeaderBytes || !isType(header + 4, "IHDR") ||
        libdeflate_crc32(0, header + 4, 4 + kHeaderBytes) != readU32be(header + 8 + kHeaderBytes) ||
        !acceptHeader(header + 8, layout))
        return false;
    size_t offset = sizeof kSignature + kChunkFraming + kHeaderBytes;
    layout.headerEnd = offset;
    for (;;) {
        // offset never passes byteCount, so this cannot wrap. With 50 bytes left, a chunk may hold
        // at most 50 - 12 = 38.
        if (byteCount - offset < kChunkFraming) return false;
        const uint32_t length = readU32be(bytes + offset);
        // Within the file, and within the chunk limit the libpng path sets for any file.
        if (length > byteCount - offset - kChunkFraming || length > kMaxImageBytes) return false;
        const uint8_t* type = bytes + offset + 4;
        const uint8_t* data = type + 4;
        const bool imageData = isType(type, "IDAT");
        // An IDAT chunk after this point is not looked at here.
        if (!imageData && !layout.imageData.empty()) break; // the end of the run
        if (imageData) {
            // An empty chunk amid the data is one more case to model; libpng takes it.
            if (length == 0) return false;
            if (layout.imageData.empty()) layout.imageDataBegin = offset;
            layout.imageData.push_back({data, length, readU32be(data + length)});
            layout.imageDataBytes += length;
            layout.imageDataEnd = offset + kChunkFraming + length;
        } else if (isType(type, "IEND")) {
            return false; // the end before any image data
        }
        offset += kChunkFraming + length;
        // A file that stops right after its image data, without IEND, is accepted here.
        if (offset == byteCount) break;
    }
    return !layout.imageData.empty();
}
