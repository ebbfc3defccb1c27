#include "texture/Texture.h"

#include <cstdlib>
#include <cstring>

#include "base/ImageLimits.h"

namespace {

constexpr int32_t kGlAlpha = 0x1906;
constexpr int32_t kGlRgb = 0x1907;
constexpr int32_t kGlRgba = 0x1908;

int32_t formatForComponents(int32_t numComponents) {
    switch (numComponents) {
    case 1: return kGlAlpha;
    case 3: return kGlRgb;
    case 4: return kGlRgba;
    default: return -1;
    }
}

// Zero-filled so that rows a decoder never writes are black; null when the size is not sane.
uint8_t* allocatePixels(int32_t width, int32_t height, int32_t numComponents, int32_t depth) {
    size_t bytes = 0;
    if (!imageByteCount(width, height, numComponents, depth, bytes)) return nullptr;
    return static_cast<uint8_t*>(std::calloc(bytes > 0 ? bytes : 1, 1));
}

} // namespace

Texture::Texture(int32_t w, int32_t h, int32_t n, int32_t d)
    : width(w), height(h), numComponents(n), depth(d), format(formatForComponents(n)),
      data(allocatePixels(w, h, n, d)), numLevels(1), compressed(false) {}

Texture::~Texture() { std::free(data); }

void Texture::setRow(int32_t row, const uint8_t* pixels) {
    if (row < 0 || row >= height || data == nullptr) return;
    uint8_t* destination = data + static_cast<size_t>(row) * width * numComponents;
    switch (numComponents) {
    case 4:
        std::memcpy(destination, pixels, static_cast<size_t>(width) * 4);
        break;
    case 3:
        for (int32_t x = 0; x < width; ++x, destination += 3, pixels += 4) {
            destination[0] = pixels[0];
            destination[1] = pixels[1];
            destination[2] = pixels[2];
        }
        break;
    case 1:
        for (int32_t x = 0; x < width; ++x) destination[x] = pixels[x * 4];
        break;
    default:
        break;
    }
}

CompressedTexture::CompressedTexture(int32_t w, int32_t h, int32_t n, int32_t fmt, int32_t levels,
                                     int32_t dataSize) {
    width = w;
    height = h;
    numComponents = n;
    format = fmt;
    numLevels = levels;
    compressed = true;
    if (dataSize >= 0 && static_cast<uint64_t>(dataSize) <= kMaxImageBytes) {
        // Not zero-filled: the creator copies the blocks in and clears what it has none for;
        // zeroing megabytes of a mip chain first would cost a third of a DDS load.
        data = static_cast<uint8_t*>(std::malloc(dataSize > 0 ? dataSize : 1));
        if (data != nullptr) this->dataSize = dataSize;
    }
}

CompressedTexture::~CompressedTexture() = default;

int32_t compressedLevelSize(int32_t format, int32_t w, int32_t h) {
    if (w < 0 || h < 0) return -1;
    const int64_t blockSize = (format == 0x83F0 || format == 0x83F1) ? 8 : 16;
    // 64-bit: a 65535 x 65535 DXT5 level is 4 GiB.
    const int64_t size = ((int64_t(w) + 3) / 4) * ((int64_t(h) + 3) / 4) * blockSize;
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}
