/*
 * Decodes a PNG into a Texture or gives the reason for refusing it. The public entry points all
 * end in decodePngInto, which checks the signature, tries the fast decoder where allowed and
 * otherwise drives libpng through PngReader. There the header and sizes are checked before the
 * image is made, then rows are read and converted, and the chunks after the image data are read
 * last.
 */
#include "loaders/PngLoader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>

#include "base/ByteReader.h"
#include "base/ImageLimits.h"
#include "files/FileData.h"
#include "loaders/internal/ImageMaker.h"
#include "loaders/internal/PngDataFloor.h"
#include "loaders/internal/PngFastDecoder.h"
#include "loaders/internal/PngReader.h"
#include "loaders/internal/PngRowConverter.h"
#include "texture/Texture.h"

namespace {

// Image components for a colour type, 0 for a type the loader does not map.
int componentsFor(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 3;
    // Decoded rows still carry two bytes per pixel for this type, while the image has one
    // component.
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 1;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
    }
}

// Bytes per pixel of the rows libpng delivers once samples are single bytes.
uint32_t decodedPixelBytes(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1; // grey, palette index
    }
}

// The bit depths PNG defines for a colour type; false for an undefined colour type.
bool isDefinedDepth(int colorType, int bitDepth) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case PNG_COLOR_TYPE_PALETTE: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    case PNG_COLOR_TYPE_RGB_ALPHA: return bitDepth == 8 || bitDepth == 16;
    default: return false;
    }
}

// png_read_info failed: the file ran out, or its header chunk (which must come first, and is
// read here) announced a side that libpng's limits refuse or values PNG does not define, or
// the file is damaged.
ImageRefusal infoRefusal(const PngReader& reader, const uint8_t* bytes, size_t byteCount) {
    const ImageRefusal refusal = reader.refusal();
    // Running out of data at this stage means the image data was never reached, hence a truncated
    // header. Other specific reasons pass unchanged; only corruptData is looked into below.
    if (refusal != ImageRefusal::corruptData) return refusal == ImageRefusal::truncatedData
                                                         ? ImageRefusal::truncatedHeader
                                                         : refusal;
    // Signature, then chunk length and type, then the 13 data bytes: 29 in all. The type therefore
    // sits at offset 12 and the width at 16. The chunk's CRC is not needed to read the fields.
    constexpr size_t kHeaderChunkEnd = 8 + 8 + 13;
    if (byteCount >= kHeaderChunkEnd && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
        const uint32_t width = readU32be(bytes + 16);
        const uint32_t height = readU32be(bytes + 20);
        // Sides are tested first, so a header with both a bad side and a bad field reports
        // badDimensions.
        if (!isValidImageDimension(width) || !isValidImageDimension(height)) return ImageRefusal::badDimensions;
        const uint8_t* fields = bytes + 24; // bit depth, colour type, compression, filter, interlace
        // RGB at depth 4, for example, is an undefined pair and gives invalidHeader; interlace may
        // be 0 or 1.
        if (!isDefinedDepth(fields[1], fields[0]) || fields[2] != 0 || fields[3] != 0 || fields[4] > 1)
            return ImageRefusal::invalidHeader;
    }
    return refusal;
}

PaletteTable paletteOf(png_structp png, png_infop info) {
    PaletteTable table;
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) != 0 && entries != nullptr) {
        // Keeps the loop within the 256 values a byte index can take. Entries past the count, or
        // all of them without a palette chunk, keep what PaletteTable starts with.
        count = std::clamp(count, 0, 256);
        for (int i = 0; i < count; ++i) {
            table.rgb[i][0] = entries[i].red;
            table.rgb[i][1] = entries[i].green;
            table.rgb[i][2] = entries[i].blue;
        }
    }
    return table;
}

} // namespace

PngLoader::~PngLoader() = default;

// Ownership passes to the caller, and the refusal reason is dropped with the rest of the result.
Texture* PngLoader::load(FileData* data) { return decode(data).image.release(); }

DecodeResult PngLoader::decode(FileData* data, LibraryLines lines) { return decodePng(data, true, lines); }

DecodeResult PngLoader::decodeWithLibpng(FileData* data, LibraryLines lines) {
    return decodePng(data, false, lines);
}

DecodeResult PngLoader::decodePng(FileData* data, bool fastPathAllowed, LibraryLines lines) {
    if (lines == LibraryLines::printed) return decodePngInto(data, fastPathAllowed, nullptr);
    std::string captured;
    // The PngReader that is given this string is gone when the call returns, so the lines are
    // complete before they are moved, for refusals too.
    DecodeResult result = decodePngInto(data, fastPathAllowed, &captured);
    result.libraryMessages = std::move(captured);
    return result;
}

DecodeResult PngLoader::decodePngInto(FileData* data, bool fastPathAllowed, std::string* capturedLines) {
    if (data == nullptr) return DecodeResult::refused(ImageRefusal::noData);
    const size_t byteCount = data->bytesLeft();
    const uint8_t* bytes = data->getCurrentPtr();
    // libpng compares only the bytes there are, at most 8.
    if (png_sig_cmp(bytes, 0, std::min<size_t>(byteCount, 8)) != 0)
        return DecodeResult::refused(byteCount == 0 ? ImageRefusal::noData : ImageRefusal::notThisFormat);
    if (fastPathAllowed) {
        // Null here is not yet a refusal: libpng then decodes the same bytes from their start, and
        // the reason, if any, comes from the steps below.
        if (std::unique_ptr<Texture> image = decodePngFast(bytes, byteCount)) return DecodeResult::decoded(std::move(image));
    }

    PngReader reader(bytes, byteCount, capturedLines);
    if (!reader.isCreated()) return DecodeResult::refused(ImageRefusal::outOfMemory);
    if (!reader.readInfo()) return DecodeResult::refused(infoRefusal(reader, bytes, byteCount));
    png_structp png = reader.pngStruct();
    png_infop info = reader.pngInfo();
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int components = componentsFor(colorType);
    if (components == 0) return DecodeResult::refused(ImageRefusal::invalidHeader);

    size_t imageBytes = 0;
    const ImageRefusal sizeRefusal = imageSizeRefusal(width, height, components, imageBytes);
    if (sizeRefusal != ImageRefusal::none) return DecodeResult::refused(sizeRefusal);
    // Bits per pixel as stored in the file, 48 for RGB at depth 16, so it is read before
    // requestByteSamples changes what libpng delivers.
    const uint32_t fileBitsPerPixel = uint32_t(png_get_channels(png, info)) * png_get_bit_depth(png, info);
    // Stands before makeImage, so a short file announcing a huge image is refused without
    // allocating its pixels.
    if (!pngFileCanHoldImage(width, height, fileBitsPerPixel, uint32_t(components), byteCount))
        return DecodeResult::refused(ImageRefusal::dataTooShort);

    if (!reader.requestByteSamples()) return DecodeResult::refused(reader.refusal());
    const uint32_t pixelBytes = decodedPixelBytes(colorType);
    // libpng writes this many bytes for each row, so it must match the layout the converter is
    // prepared for: 100 RGBA pixels have to come to 400 bytes.
    if (png_get_rowbytes(png, info) != size_t(width) * pixelBytes)
        return DecodeResult::refused(ImageRefusal::unsupportedVariant);

    DecodeResult made = makeImage(width, height, components, PixelWrites::whole);
    if (!made.image) return made;
    // The image stays owned by made, so each early return below also frees the partly filled
    // pixels.
    Texture& image = *made.image;
    // libpng requires the palette before the image data, so it is known here.
    const PaletteTable palette = paletteOf(png, info);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    PngRowConverter converter;
    if (!converter.prepare(image, colorType, palette, interlaced))
        return DecodeResult::refused(ImageRefusal::outOfMemory);
    if (interlaced) {
        // Interlace passes revisit the rows, so libpng needs pointers to all of them at once, and
        // no row can be converted until the whole image is read.
        std::vector<uint8_t*> rows(height);
        for (uint32_t y = 0; y < height; ++y) rows[y] = converter.target(y);
        if (!reader.readImage(rows.data())) return DecodeResult::refused(reader.refusal());
        for (uint32_t y = 0; y < height; ++y) converter.convert(y);
    } else {
        // Each row converted while it is still in the cache.
        for (uint32_t y = 0; y < height; ++y) {
            if (!reader.readRow(converter.target(y))) return DecodeResult::refused(reader.refusal());
            converter.convert(y);
        }
    }
    // Damage after the image data still refuses the file, although every pixel is converted by
    // now.
    if (!reader.readEnd()) return DecodeResult::refused(reader.refusal());
    return made;
}
