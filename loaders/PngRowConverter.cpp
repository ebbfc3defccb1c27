#include "loaders/PngRowConverter.h"

#include <png.h>

#include "texture/ImageLimits.h"
#include "texture/Texture.h"

namespace {

// Going left to right never overwrites an index before it is read.
void lookUpPaletteRow(uint8_t* row, uint32_t width, const PaletteTable& palette) {
    const uint8_t* indices = row + 2 * size_t(width);
    for (uint32_t x = 0; x < width; ++x, row += 3) {
        const uint8_t* colour = palette.rgb[indices[x]];
        row[0] = colour[0];
        row[1] = colour[1];
        row[2] = colour[2];
    }
}

void copyAlphaRow(const uint8_t* __restrict greyAlpha, uint8_t* __restrict row, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) row[x] = greyAlpha[2 * x + 1];
}

} // namespace

bool PngRowConverter::prepare(Texture& target, int type, const PaletteTable& table, bool whole) {
    image = &target;
    colorType = type;
    palette = &table;
    wholeImage = whole;
    width = uint32_t(target.getWidth());
    height = uint32_t(target.getHeight());
    rowBytes = size_t(width) * target.getNumComponents();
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
        lookUpPaletteRow(imageRow(fileRow), width, *palette);
    else if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        copyAlphaRow(target(fileRow), imageRow(fileRow), width);
}
