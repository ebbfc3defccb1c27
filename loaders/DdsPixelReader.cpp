/*
 * Turns the uncompressed pixels of a DDS file into an image. A PixelLayout from byteOrderLayout,
 * singleChannelLayout or masked16Layout carries what the header's masks mean to
 * readUncompressedImage, which reads the stored rows in order and passes them to convertRow. The
 * layout's kind decides which of its other fields are read, so the functions that fill it and the
 * row converters must change together. A successful read also moves the file past the smaller
 * levels, as far as the data reaches.
 */
#include "loaders/internal/DdsPixelReader.h"

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "base/ByteReader.h"
#include "base/ImageLimits.h"
#include "files/FileData.h"
#include "loaders/internal/ImageMaker.h"
#include "texture/Texture.h"

namespace dds {

namespace {

// The byte of the pixel that the mask covers whole, or -1.
int wholeByteOf(uint32_t mask, int32_t bytesPerPixel) {
    // In a 3-byte pixel the mask 0x00FF0000 gives 2, while 0xFF000000 gives -1 because byte 3 lies
    // outside the pixel.
    for (int byte = 0; byte < bytesPerPixel; ++byte)
        if (mask == (uint32_t(0xFF) << (8 * byte))) return byte;
    return -1;
}

// A channel of a 16-bit pixel: the run of set bits from the mask's lowest one.
struct ChannelMask {
    uint32_t mask = 0;
    uint32_t shift = 0;
    // Stays 1 for an empty mask, so widen divides by 1 and gives 0.
    uint32_t maxValue = 1;

    explicit ChannelMask(uint32_t fullMask) {
        mask = fullMask & 0xFFFF;
        // The search for the lowest set bit needs at least one to stop at.
        if (mask == 0) return;
        while (((mask >> shift) & 1) == 0) ++shift;
        uint32_t bits = 0;
        while (shift + bits < 16 && ((mask >> (shift + bits)) & 1) != 0) ++bits;
        // Mask 0x07E0 has shift 5 and six bits, so maxValue is 63; the pixel 0x0400 then holds 32,
        // which widen turns into 32 * 255 / 63 = 129.
        maxValue = (uint32_t(1) << bits) - 1;
    }
    // Bits above the run (a mask with a gap) are dropped, so the result stays within 0..255.
    uint8_t widen(uint32_t value) const {
        return static_cast<uint8_t>((((value & mask) >> shift) & maxValue) * 255 / maxValue);
    }
};

// byteIndex[c] is the stored byte that feeds output channel c. A 4-byte pixel read as three
// components steps over its unused byte.
void convertByteOrderRow(const PixelLayout& layout, const uint8_t* source, uint8_t* target,
                         int32_t width) {
    const int32_t stored = layout.bytesPerPixel;
    const int32_t n = layout.components;
    for (int32_t x = 0; x < width; ++x, source += stored, target += n)
        for (int32_t c = 0; c < n; ++c) target[c] = source[layout.byteIndex[c]];
}

void convertSingleChannelRow(const PixelLayout& layout, const uint8_t* source, uint8_t* target,
                             int32_t width) {
    const bool grey = layout.kind == PixelKind::Luminance;
    for (int32_t x = 0; x < width; ++x, target += 3) {
        // For SingleChannel, byteIndex[0] is an output channel, not a stored byte: with 1, a
        // sample of 200 becomes 0, 200, 0.
        for (int c = 0; c < 3; ++c) target[c] = (grey || c == layout.byteIndex[0]) ? source[x] : 0;
    }
}

void convertMasked16Row(const PixelLayout& layout, const uint8_t* source, uint8_t* target,
                        int32_t width) {
    const ChannelMask channels[4] = {ChannelMask(layout.masks[0]), ChannelMask(layout.masks[1]),
                                     ChannelMask(layout.masks[2]), ChannelMask(layout.masks[3])};
    const int32_t n = layout.components;
    // The alpha flag without an alpha mask: opaque rather than invisible.
    const bool opaque = n == 4 && channels[3].mask == 0;
    for (int32_t x = 0; x < width; ++x, source += 2, target += n) {
        const uint32_t value = readU16le(source);
        for (int32_t c = 0; c < n; ++c) target[c] = channels[c].widen(value);
        if (opaque) target[3] = 255;
    }
}

void convertRow(const PixelLayout& layout, const uint8_t* source, uint8_t* target, int32_t width) {
    switch (layout.kind) {
    case PixelKind::ByteOrder: convertByteOrderRow(layout, source, target, width); break;
    case PixelKind::SingleChannel:
    case PixelKind::Luminance: convertSingleChannelRow(layout, source, target, width); break;
    case PixelKind::Alpha: std::memcpy(target, source, static_cast<size_t>(width)); break;
    case PixelKind::Masked16: convertMasked16Row(layout, source, target, width); break;
    }
}

// 9 becomes 12, and 12 stays 12.
uint64_t roundUpTo4(uint64_t bytes) { return (bytes + 3) & ~uint64_t(3); }

// FileData::skip takes a 32-bit step and stops at the end of the data.
void skipBytes(FileData& file, uint64_t count) {
    // Larger counts are cut to this limit, since the cast could otherwise turn them into a
    // negative step.
    const uint64_t limit = uint64_t(std::numeric_limits<int32_t>::max());
    file.skip(static_cast<int32_t>(count < limit ? count : limit));
}

} // namespace

// On false the layout has already been reset and holds no usable byte order, so the caller must
// not read rows with it.
bool byteOrderLayout(const DdsHeader& header, int32_t bytesPerPixel, int32_t components,
                     PixelLayout& layout) {
    layout = PixelLayout();
    layout.kind = PixelKind::ByteOrder;
    layout.bytesPerPixel = bytesPerPixel;
    layout.components = components;
    // Without colour masks the stored order is taken as blue, green, red, alpha, and the alpha
    // mask is not consulted.
    if (header.redMask == 0 && header.greenMask == 0 && header.blueMask == 0) {
        const uint8_t storedOrder[4] = {2, 1, 0, 3};
        std::memcpy(layout.byteIndex, storedOrder, 4);
        return true;
    }
    const int red = wholeByteOf(header.redMask, bytesPerPixel);
    const int green = wholeByteOf(header.greenMask, bytesPerPixel);
    const int blue = wholeByteOf(header.blueMask, bytesPerPixel);
    // Each colour needs a whole byte of its own; a partial mask or two colours sharing a byte is
    // rejected.
    if (red < 0 || green < 0 || blue < 0 || red == green || red == blue || green == blue)
        return false;
    int alpha = 0;
    // The byte numbers 0 to 3 add up to 6, so colours at 2, 1 and 0 leave byte 3. This relies on
    // four components coming with a 4-byte pixel.
    if (components == 4) {
        // A missing alpha mask leaves the one byte the colours do not use.
        alpha = header.alphaMask == 0 ? 6 - red - green - blue
                                      : wholeByteOf(header.alphaMask, bytesPerPixel);
        if (alpha < 0 || alpha == red || alpha == green || alpha == blue) return false;
    }
    layout.byteIndex[0] = uint8_t(red);
    layout.byteIndex[1] = uint8_t(green);
    layout.byteIndex[2] = uint8_t(blue);
    layout.byteIndex[3] = uint8_t(alpha);
    return true;
}

PixelLayout singleChannelLayout(PixelKind kind, uint8_t channel) {
    PixelLayout layout;
    layout.kind = kind;
    layout.bytesPerPixel = 1;
    layout.components = kind == PixelKind::Alpha ? 1 : 3;
    layout.byteIndex[0] = channel;
    return layout;
}

PixelLayout masked16Layout(const DdsHeader& header, int32_t components) {
    PixelLayout layout;
    layout.kind = PixelKind::Masked16;
    layout.bytesPerPixel = 2;
    layout.components = components;
    // Luminance (with or without alpha) keeps its value in the red mask: grey, not red.
    const bool grey = (header.pixelFormatFlags & kPixelFlagLuminance) != 0;
    layout.masks[0] = header.redMask;
    layout.masks[1] = grey ? header.redMask : header.greenMask;
    layout.masks[2] = grey ? header.redMask : header.blueMask;
    // Takes effect only with four components; with fewer, convertMasked16Row never writes this
    // channel.
    layout.masks[3] = header.alphaMask;
    return layout;
}

RowGeometry rowGeometry(const DdsHeader& header, int32_t bytesPerPixel) {
    RowGeometry geometry;
    geometry.rowBytes = uint64_t(header.width) * uint64_t(bytesPerPixel);
    // Real writers store rows unpadded and say so in the pitch; without it rows are padded to 4.
    const bool pitchGiven =
        (header.flags & kHeaderFlagPitch) != 0 && header.pitchOrLinearSize >= geometry.rowBytes;
    // A pitch shorter than a row counts as absent. Three 3-byte pixels make 9 bytes: a pitch of 9
    // gives stride 9, no pitch gives 12.
    geometry.stride = pitchGiven ? header.pitchOrLinearSize : roundUpTo4(geometry.rowBytes);
    // The pitch describes the top level only. If it shows unpadded rows, the smaller levels are
    // taken as unpadded too; otherwise theirs are padded to 4.
    const bool unpaddedLevels = pitchGiven && header.pitchOrLinearSize == geometry.rowBytes;

    // The last row needs no padding: two 9-byte rows with stride 12 need 21 bytes, not 24. The
    // height must be at least 1, or the subtraction wraps; readUncompressedImage checks this
    // first.
    geometry.topBytes = (uint64_t(header.height) - 1) * geometry.stride + geometry.rowBytes;
    geometry.imageBytes = uint64_t(header.height) * geometry.stride;
    uint32_t width = header.width;
    uint32_t height = header.height;
    for (uint32_t level = 1; level < usableLevelCount(header); ++level) {
        width = nextMipDimension(width);
        height = nextMipDimension(height);
        const uint64_t levelRow = uint64_t(width) * uint64_t(bytesPerPixel);
        geometry.imageBytes +=
            uint64_t(height) * (unpaddedLevels ? levelRow : roundUpTo4(levelRow));
    }
    return geometry;
}

DecodeResult readUncompressedImage(FileData& file, const DdsHeader& header, const PixelLayout& layout) {
    const int32_t width = static_cast<int32_t>(header.width);
    const int32_t height = static_cast<int32_t>(header.height);
    size_t imageBytes = 0; // checked before the data, which a huge image cannot find in a small file
    const ImageRefusal sizeRefusal = imageSizeRefusal(width, height, layout.components, imageBytes);
    if (sizeRefusal != ImageRefusal::none) return DecodeResult::refused(sizeRefusal);
    const RowGeometry geometry = rowGeometry(header, layout.bytesPerPixel);
    const uint64_t available = file.bytesLeft();
    // Only the top level has to be present; missing smaller levels do not refuse the image. Every
    // refusal here comes before the first read, so the file position is then unchanged.
    if (available < geometry.topBytes) return DecodeResult::refused(ImageRefusal::dataTooShort);

    // Only the image's own rows are read; with the depth flag the further slices are not.
    DecodeResult made = makeImage(width, height, layout.components, PixelWrites::whole);
    if (!made.image) return made;
    Texture* image = made.image.get();
    // One stored row, reused for each line, because stored and output pixels can differ in size.
    std::vector<uint8_t> row(static_cast<size_t>(geometry.rowBytes));
    const size_t imageRowBytes = size_t(width) * size_t(layout.components);
    for (int32_t r = 0; r < height; ++r) {
        file.getBytes(row.data(), static_cast<int32_t>(geometry.rowBytes));
        skipBytes(file, geometry.stride - geometry.rowBytes);
        convertRow(layout, row.data(), image->getData() + size_t(r) * imageRowBytes, width);
    }
    // What remains of imageBytes after the top level is the smaller levels; passing them leaves
    // the file where a following image would start.
    skipBytes(file, geometry.imageBytes - uint64_t(height) * geometry.stride);
    return made;
}

} // namespace dds
