#pragma once
// Uncompressed DDS pixel layouts and the reader that turns their rows into a Texture.

#include <cstdint>

#include "loaders/ImageDecoding.h"
#include "loaders/internal/DdsHeader.h"

class FileData;
class Texture;

namespace dds {

enum class PixelKind {
    ByteOrder,     // 24 or 32 bits: whole-byte channels, picked by byteIndex
    SingleChannel, // 8 bits: the value into one of red, green, blue
    Luminance,     // 8 bits: the value into red, green and blue
    Alpha,         // 8 bits: a one-component (alpha) image
    Masked16,      // 16 bits: channels widened from their masks
};

struct PixelLayout {
    PixelKind kind = PixelKind::ByteOrder;
    int32_t bytesPerPixel = 0;
    int32_t components = 0;
    // ByteOrder: the stored byte of red, green, blue, alpha. SingleChannel: [0] is the channel.
    uint8_t byteIndex[4] = {};
    // Masked16: red, green, blue, alpha masks.
    uint32_t masks[4] = {};
};

// Whole-byte channels of a 24- or 32-bit pixel. Masks all zero mean blue, green, red(, alpha)
// as stored by the common writers; other masks must each be one whole byte of the pixel.
bool byteOrderLayout(const DdsHeader& header, int32_t bytesPerPixel, int32_t components,
                     PixelLayout& layout);
PixelLayout singleChannelLayout(PixelKind kind, uint8_t channel);
PixelLayout masked16Layout(const DdsHeader& header, int32_t components);

// Distances of the stored rows of one image.
struct RowGeometry {
    uint64_t rowBytes = 0;   // width x bytes per pixel
    uint64_t stride = 0;     // from one stored top-level row to the next
    uint64_t topBytes = 0;   // what the file must hold of the top level: up to its last pixel
    uint64_t imageBytes = 0; // the top level and the further levels as stored
};

RowGeometry rowGeometry(const DdsHeader& header, int32_t bytesPerPixel);

// Reads the top level at the file's position into a new Texture (row 0 = first stored row)
// and steps over the further levels, leaving the file after the image. Refused when the file
// does not hold the top level's rows or the image cannot be made.
DecodeResult readUncompressedImage(FileData& file, const DdsHeader& header, const PixelLayout& layout);

} // namespace dds
