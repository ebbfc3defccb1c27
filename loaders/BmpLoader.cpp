#include "loaders/BmpLoader.h"

#include <cstdlib>
#include <memory>

#include "base/ByteReader.h"
#include "base/ImageLimits.h"
#include "files/FileData.h"
#include "loaders/PixelPacking.h"
#include "loaders/internal/BmpRleDecoder.h"
#include "loaders/internal/ImageMaker.h"
#include "loaders/internal/PixelRows.h"
#include "texture/Texture.h"

namespace {

constexpr uint16_t kSignature = 0x4D42; // "BM"
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int32_t kHeadersSize = 14 + 40;
constexpr int32_t kColourTableOffset = kHeadersSize;
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;

struct BmpHeader {
    uint32_t pixelOffset = 0;
    int64_t width = 0;
    int64_t height = 0; // always the row count; a top-down file stores it negated
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = 0;
    int components = 0;
};

bool isSupportedDepth(int bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

bool isDefinedUnsupportedDepth(int bits) { return bits == 16 || bits == 64; }

// Bit fields, embedded JPEG, embedded PNG and alpha bit fields.
bool isDefinedUnsupportedCompression(uint32_t compression) { return compression >= 3 && compression <= 6; }

// The two headers, which the caller has checked to be present.
ImageRefusal readHeader(const uint8_t* bytes, BmpHeader& header) {
    if (readU16le(bytes) != kSignature) return ImageRefusal::notThisFormat;
    if (readU32le(bytes + 14) != kInfoHeaderSize) return ImageRefusal::unsupportedVariant;
    if (readU16le(bytes + 26) != 1) return ImageRefusal::invalidHeader; // planes
    header.pixelOffset = readU32le(bytes + 10);
    header.width = static_cast<int32_t>(readU32le(bytes + 18));
    header.height = static_cast<int32_t>(readU32le(bytes + 22));
    header.bitsPerPixel = readU16le(bytes + 28);
    header.compression = readU32le(bytes + 30);
    if (!isSupportedDepth(header.bitsPerPixel))
        return isDefinedUnsupportedDepth(header.bitsPerPixel) ? ImageRefusal::unsupportedVariant
                                                              : ImageRefusal::invalidHeader;
    switch (header.compression) {
    case kCompressionNone: break;
    case kCompressionRle8: if (header.bitsPerPixel != 8) return ImageRefusal::invalidHeader; break;
    case kCompressionRle4: if (header.bitsPerPixel != 4) return ImageRefusal::invalidHeader; break;
    default:
        return isDefinedUnsupportedCompression(header.compression) ? ImageRefusal::unsupportedVariant
                                                                   : ImageRefusal::invalidHeader;
    }
    if (header.height < 0) {
        // Top-down rows; run-length streams cannot be stored that way.
        if (header.compression != kCompressionNone) return ImageRefusal::invalidHeader;
        header.topDown = true;
        header.height = -header.height;
    }
    header.components = header.bitsPerPixel == 32 ? 4 : 3;
    return ImageRefusal::none;
}

// 2^bits entries of blue, green, red, reserved; entries past the end of the data stay black.
ColourTable readColourTable(const uint8_t* bytes, int32_t length, int bitsPerPixel) {
    ColourTable table = opaqueBlackTable();
    if (bitsPerPixel > 8) return table;
    const int entries = 1 << bitsPerPixel;
    for (int i = 0; i < entries; ++i) {
        const int64_t offset = kColourTableOffset + int64_t(i) * 4;
        if (offset + 4 > length) break;
        const uint8_t* entry = bytes + offset;
        table[i] = packPixel(entry[2], entry[1], entry[0], 255);
    }
    return table;
}

// Bytes of one stored row: the pixels' bits rounded up to whole 32-bit words.
uint64_t rowStride(int64_t width, int bitsPerPixel) {
    return (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
}

// Indices of Bits bits, the leftmost pixel in the high bits of each byte.
template <int Bits>
void decodePackedIndexRow(const uint8_t* source, int width, const ColourTable& table,
                          uint8_t* destination) {
    constexpr int perByte = 8 / Bits;
    constexpr int mask = (1 << Bits) - 1;
    for (int x = 0; x < width; ++x, destination += 3) {
        const int shift = 8 - Bits - (x % perByte) * Bits;
        storePixel<3>(destination, table[(source[x / perByte] >> shift) & mask]);
    }
}

void decodeRow(const uint8_t* source, int width, int bitsPerPixel, const ColourTable& table,
               uint8_t* destination) {
    switch (bitsPerPixel) {
    case 1: decodePackedIndexRow<1>(source, width, table, destination); break;
    case 2: decodePackedIndexRow<2>(source, width, table, destination); break;
    case 4: decodePackedIndexRow<4>(source, width, table, destination); break;
    case 8: lookupRow<3>(source, width, table, destination); break;
    case 24: convertBgrRow(source, width, destination); break;
    case 32: convertBgraRow(source, width, destination); break;
    default: break;
    }
}

// Uncompressed rows, whose presence the caller has checked; stored row r is image row r
// (bottom-up) or height - 1 - r (top-down), so that row 0 is always the picture's bottom.
void decodeUncompressed(const uint8_t* pixels, const BmpHeader& header, const ColourTable& table,
                        Texture& image) {
    const int width = image.getWidth();
    const int height = image.getHeight();
    const size_t stride = rowStride(header.width, header.bitsPerPixel);
    const size_t imageRowBytes = size_t(width) * header.components;
    for (int r = 0; r < height; ++r) {
        const int imageRow = header.topDown ? height - 1 - r : r;
        decodeRow(pixels + size_t(r) * stride, width, header.bitsPerPixel, table,
                  image.getData() + size_t(imageRow) * imageRowBytes);
    }
}

// A run-length stream writes at most 255 pixels per two bytes, so one too short to cover the
// image must leave parts of it unwritten.
bool rleStreamCanCoverImage(size_t streamBytes, int64_t width, int64_t height) {
    constexpr uint64_t kMostPixelsPerRun = 255;
    return uint64_t(streamBytes / 2) * kMostPixelsPerRun >= uint64_t(width) * uint64_t(height);
}

} // namespace

BmpLoader::~BmpLoader() = default;

Texture* BmpLoader::load(FileData* data) { return decode(data).image.release(); }

DecodeResult BmpLoader::decode(FileData* data) {
    if (data == nullptr || data->getLength() < 1) return DecodeResult::refused(ImageRefusal::noData);
    const int32_t length = data->getLength();
    const uint8_t* bytes = data->getPtr(0);
    if (bytes == nullptr) return DecodeResult::refused(ImageRefusal::noData);
    if (length < kHeadersSize) {
        const bool signatureSeen = length >= 2 && readU16le(bytes) == kSignature;
        return DecodeResult::refused(signatureSeen || length < 2 ? ImageRefusal::truncatedHeader
                                                                 : ImageRefusal::notThisFormat);
    }

    BmpHeader header;
    const ImageRefusal headerRefusal = readHeader(bytes, header);
    if (headerRefusal != ImageRefusal::none) return DecodeResult::refused(headerRefusal);
    size_t imageBytes = 0; // checked before the data, which a huge image cannot find in a small file
    const ImageRefusal sizeRefusal = imageSizeRefusal(header.width, header.height, header.components, imageBytes);
    if (sizeRefusal != ImageRefusal::none) return DecodeResult::refused(sizeRefusal);
    if (header.pixelOffset >= uint32_t(length)) return DecodeResult::refused(ImageRefusal::dataTooShort);
    const uint8_t* pixels = bytes + header.pixelOffset;
    const size_t available = size_t(length) - header.pixelOffset;
    if (header.compression == kCompressionNone) {
        uint64_t needed = 0;
        if (!checkedMul(rowStride(header.width, header.bitsPerPixel), uint64_t(header.height), needed) ||
            needed > available)
            return DecodeResult::refused(ImageRefusal::dataTooShort);
    }

    const ColourTable table = readColourTable(bytes, length, header.bitsPerPixel);
    // The huge-page hint only where the pixels can all be written: a short run-length stream
    // (deltas, early row ends) leaves most of a large image untouched, and must not make it resident.
    const bool dense = header.compression == kCompressionNone ||
                       rleStreamCanCoverImage(available, header.width, header.height);
    const PixelWrites writes = dense ? PixelWrites::whole : PixelWrites::sparse;
    DecodeResult made = makeImage(header.width, header.height, header.components, writes);
    if (!made.image) return made;
    Texture& image = *made.image;
    if (header.compression == kCompressionNone) {
        decodeUncompressed(pixels, header, table, image);
    } else if (!decodeBmpRle(pixels, available, header.compression == kCompressionRle8 ? 8 : 4, table,
                             image)) {
        return DecodeResult::refused(ImageRefusal::truncatedData);
    }
    return made;
}
