#include "loaders/internal/PngRowConverter.h"

#include <cstring>

#include <png.h>

#include "base/ImageLimits.h"
#include "texture/Texture.h"

namespace {

// Going left to right never overwrites an index before it is read: the 4-byte store of pixel x
// ends at byte 3x + 3, short of index x + 1 at 2 * width + x + 1 for every pixel but the last,
// which takes its 3 bytes alone. Four indices are loaded at once while four more pixels follow.
void lookUpPaletteRow(uint8_t* row, uint32_t width, const uint32_t* words) {
    const uint8_t* indices = row + 2 * size_t(width);
    uint32_t x = 0;
    for (; x + 4 < width; x += 4) {
        uint32_t four = 0;
        std::memcpy(&four, indices + x, 4);
        uint8_t* out = row + 3 * size_t(x);
        for (int i = 0; i < 4; ++i, four >>= 8) std::memcpy(out + 3 * i, &words[four & 0xFF], 4);
    }
    for (; x + 1 < width; ++x) std::memcpy(row + 3 * size_t(x), &words[indices[x]], 4);
    if (x < width) std::memcpy(row + 3 * size_t(x), &words[indices[x]], 3);
}

void copyAlphaRow(const uint8_t* __restrict greyAlpha, uint8_t* __restrict row, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) row[x] = greyAlpha[2 * x + 1];
}

} // namespace

bool PngRowConverter::prepare(Texture& target, int type, const PaletteTable& table, bool whole) {
    image = &target;
    colorType = type;
    wholeImage = whole;
    width = uint32_t(target.getWidth());
    height = uint32_t(target.getHeight());
    rowBytes = size_t(width) * target.getNumComponents();
    for (int i = 0; i < 256; ++i) std::memcpy(&paletteWords[i], table.rgb[i], 3);
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        size_t bytes = 0;
        if (!imageByteCount(width, wholeImage ? height : 1, 2, 1, bytes)) return false;
        greyAlpha.resize(bytes);
    }
    return true;
}

uint8_t* PngRowConverter::imageRow(uint32_t fileRow) const {
    return image->getData() + (height - 1 - fileRow) * rowBytes;
}

uint8_t* PngRowConverter::target(uint32_t fileRow) {
    switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE: return imageRow(fileRow) + 2 * size_t(width);
    case PNG_COLOR_TYPE_GRAY_ALPHA: return greyAlpha.data() + (wholeImage ? fileRow * 2 * size_t(width) : 0);
    default: return imageRow(fileRow);
    }
}

void PngRowConverter::convert(uint32_t fileRow) {
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        lookUpPaletteRow(imageRow(fileRow), width, paletteWords);
    else if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        copyAlphaRow(target(fileRow), imageRow(fileRow), width);
}
