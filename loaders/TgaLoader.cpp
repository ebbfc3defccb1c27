#include "loaders/TgaLoader.h"

#include <algorithm>
#include <memory>

#include "base/ByteReader.h"
#include "base/ImageLimits.h"
#include "files/FileData.h"
#include "loaders/PixelPacking.h"
#include "loaders/internal/ImageMaker.h"
#include "loaders/internal/TgaPixels.h"
#include "texture/Texture.h"

namespace {

constexpr int32_t kHeaderSize = 18;
constexpr int kColourMapped = 1;
constexpr int kTrueColour = 2;
constexpr int kGreyscale = 3;
constexpr int kRunLengthFlag = 8; // types 9, 10, 11 are 1, 2, 3 run-length encoded
constexpr int kColourMapPresent = 1;
constexpr uint8_t kTopOriginBit = 0x20;
constexpr int kMaxPixelsPerPacket = 128;

struct TgaHeader {
    int idLength = 0;
    int colourMapType = 0;
    int imageType = 0;
    int mapLength = 0;
    int entrySize = 0;
    int width = 0;
    int height = 0;
    int pixelDepth = 0;
    int descriptor = 0;

    int baseType() const { return imageType & ~kRunLengthFlag; }
    bool runLength() const { return (imageType & kRunLengthFlag) != 0; }
};

TgaHeader readHeader(const uint8_t* bytes) {
    TgaHeader header;
    header.idLength = bytes[0];
    header.colourMapType = bytes[1];
    header.imageType = bytes[2];
    header.mapLength = readU16le(bytes + 5);
    header.entrySize = bytes[7];
    header.width = readU16le(bytes + 12);
    header.height = readU16le(bytes + 14);
    header.pixelDepth = bytes[16];
    header.descriptor = bytes[17];
    return header;
}

bool isColourMapEntrySize(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

bool isImageType(int type) {
    switch (type) {
    case 0: case 1: case 2: case 3: case 9: case 10: case 11: // no image, and the six image kinds
    case 32: case 33:                                         // Huffman-coded colour maps
        return true;
    default: return false;
    }
}

bool isPixelDepth(int bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// Colour-mapped with 8-bit indices, true colour of 15 to 32 bits, or 8-bit grey. Types the
// format defines but that hold no decodable image, or combinations of defined values that the
// loader does not read, are unsupported variants; values the format does not define are invalid.
ImageRefusal combinationRefusal(const TgaHeader& header) {
    if (!isImageType(header.imageType)) return ImageRefusal::notThisFormat;
    if (!isPixelDepth(header.pixelDepth)) return ImageRefusal::invalidHeader;
    switch (header.imageType) {
    case 0: case 32: case 33: return ImageRefusal::unsupportedVariant;
    default: break;
    }
    switch (header.baseType()) {
    case kColourMapped:
        if (!isColourMapEntrySize(header.entrySize)) return ImageRefusal::invalidHeader;
        return header.pixelDepth == 8 ? ImageRefusal::none : ImageRefusal::unsupportedVariant;
    case kTrueColour:
        return isColourMapEntrySize(header.pixelDepth) ? ImageRefusal::none : ImageRefusal::unsupportedVariant;
    default: // greyscale
        return header.pixelDepth == 8 ? ImageRefusal::none : ImageRefusal::unsupportedVariant;
    }
}

int bytesPerEntry(int bits) { return (bits + 7) / 8; }

uint32_t colourMapEntry(const uint8_t* entry, int entrySize) {
    switch (entrySize) {
    case 15:
    case 16: return convertTga16(readU16le(entry));
    case 24: return packPixel(entry[2], entry[1], entry[0], 255);
    default: return packPixel(entry[2], entry[1], entry[0], entry[3]);
    }
}

// Pixel value v selects the v-th stored entry, whatever the header's first entry index says;
// entries past the 256th are stepped over, values beyond a short map are black.
ColourTable readColourMap(const uint8_t* map, const TgaHeader& header) {
    ColourTable table = opaqueBlackTable();
    const int entryBytes = bytesPerEntry(header.entrySize);
    const int entries = std::min(header.mapLength, int(table.size()));
    for (int i = 0; i < entries; ++i)
        table[i] = colourMapEntry(map + size_t(i) * entryBytes, header.entrySize);
    return table;
}

ColourTable greyRamp() {
    ColourTable table;
    for (int i = 0; i < int(table.size()); ++i) table[i] = packPixel(i, i, i, i);
    return table;
}

// The fewest bytes that can hold the image's pixels: all of them stored, or run packets of
// the greatest length.
uint64_t minimumPixelBytes(const TgaHeader& header, int bytesPerPixel) {
    const uint64_t pixels = uint64_t(header.width) * uint64_t(header.height);
    if (!header.runLength()) return pixels * bytesPerPixel;
    const uint64_t packets = (pixels + kMaxPixelsPerPacket - 1) / kMaxPixelsPerPacket;
    return packets * (1 + bytesPerPixel);
}

} // namespace

TgaLoader::~TgaLoader() = default;

Texture* TgaLoader::load(FileData* data) { return decode(data).image.release(); }

DecodeResult TgaLoader::decode(FileData* data) {
    if (data == nullptr || data->getLength() < 1) return DecodeResult::refused(ImageRefusal::noData);
    const int32_t length = data->getLength();
    const uint8_t* bytes = data->getPtr(0);
    if (bytes == nullptr) return DecodeResult::refused(ImageRefusal::noData);
    if (length < kHeaderSize) return DecodeResult::refused(ImageRefusal::truncatedHeader);

    const TgaHeader header = readHeader(bytes);
    const ImageRefusal combination = combinationRefusal(header);
    if (combination != ImageRefusal::none) return DecodeResult::refused(combination);
    const bool colourMapped = header.baseType() == kColourMapped;

    TgaPixelFormat format;
    format.bytesPerPixel = bytesPerEntry(header.pixelDepth);
    format.components = header.pixelDepth == 32 || (colourMapped && header.entrySize == 32) ? 4 : 3;
    format.topOrigin = (header.descriptor & kTopOriginBit) != 0;
    size_t imageBytes = 0;
    const ImageRefusal sizeRefusal = imageSizeRefusal(header.width, header.height, format.components, imageBytes);
    if (sizeRefusal != ImageRefusal::none) return DecodeResult::refused(sizeRefusal);

    // The id, then the colour map: always read for colour-mapped images, stepped over for the
    // others when the header says one is stored.
    const uint64_t mapStart = uint64_t(kHeaderSize) + header.idLength;
    uint64_t mapBytes = 0;
    if (colourMapped || header.colourMapType == kColourMapPresent)
        mapBytes = uint64_t(header.mapLength) * bytesPerEntry(header.entrySize);
    const uint64_t pixelStart = mapStart + mapBytes;
    if (pixelStart > uint64_t(length)) return DecodeResult::refused(ImageRefusal::truncatedHeader);
    const size_t available = size_t(length - pixelStart);
    if (minimumPixelBytes(header, format.bytesPerPixel) > available)
        return DecodeResult::refused(ImageRefusal::dataTooShort);

    if (colourMapped) format.table = readColourMap(bytes + mapStart, header);
    else if (header.baseType() == kGreyscale) format.table = greyRamp();

    // Run-length packets too must cover every pixel, or the load fails.
    DecodeResult made = makeImage(header.width, header.height, format.components, PixelWrites::whole);
    if (!made.image) return made;
    const uint8_t* pixels = bytes + pixelStart;
    if (!header.runLength()) decodeTgaRaw(pixels, format, *made.image);
    else if (!decodeTgaRle(pixels, available, format, *made.image))
        return DecodeResult::refused(ImageRefusal::truncatedData);
    return made;
}
