// Normal maps computed from height maps, and their reduction to the next mip level.
#include "texture/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "texture/Texture.h"
#include "texture/internal/NormalPacking.h"

namespace {

float toFloat(double value) { return static_cast<float>(value); }

// A new 4-component image with its pixels, or null.
std::unique_ptr<Texture> newNormalMap(int width, int height) {
    std::unique_ptr<Texture> image(new Texture(width, height, 4, 1));
    if (image->getData() == nullptr) return nullptr;
    return image;
}

// The slopes toward the next column and the next row (both wrapping) give the normal; alpha is
// 255, or with keepHeight the height byte.
Texture* makeNormalMap(const uint8_t* heights, int width, int height, float scale,
                       bool keepHeight) {
    if (heights == nullptr) return nullptr;
    std::unique_ptr<Texture> image = newNormalMap(width, height);
    if (!image) return nullptr;
    uint8_t* texel = image->getData();
    for (int i = 0; i < height; ++i) {
        const uint8_t* row = heights + static_cast<size_t>(i) * width;
        const uint8_t* below = heights + static_cast<size_t>((i + 1) % height) * width;
        for (int j = 0; j < width; ++j, texel += 4) {
            const float c = toFloat(row[j] * double(kHeightScale));
            const float r = toFloat(row[(j + 1) % width] * double(kHeightScale));
            const float u = toFloat(below[j] * double(kHeightScale));
            const float dx = toFloat((double(c) - r) * scale);
            const float dy = toFloat((double(c) - u) * scale);
            const float len = toFloat(std::sqrt(toFloat(double(dx) * dx + double(dy) * dy + 1.0)));
            texel[0] = packComponent(toFloat(dy / double(len)));
            texel[1] = packComponent(toFloat(-dx / double(len)));
            texel[2] = packComponent(toFloat(1.0 / len));
            texel[3] = keepHeight ? static_cast<uint8_t>(double(c) * 255.0) : 255;
        }
    }
    return image.release();
}

} // namespace

Texture* heightToNormalMap(const uint8_t* heights, int width, int height, float scale) {
    return makeNormalMap(heights, width, height, scale, false);
}

Texture* heightToNormalMapWithHeight(const uint8_t* heights, int width, int height, float scale) {
    return makeNormalMap(heights, width, height, scale, true);
}

Texture* reduceNormalMap(const Texture* source, int newWidth, int newHeight) {
    if (source == nullptr || source->isCompressed() || source->getNumComponents() != 4 ||
        source->getData() == nullptr)
        return nullptr;
    std::unique_ptr<Texture> reduced = newNormalMap(newWidth, newHeight);
    if (!reduced) return nullptr;

    const int w = source->getWidth(), h = source->getHeight();
    const uint8_t* texels = source->getData();
    auto at = [&](int row, int column) {
        return texels + (static_cast<size_t>(row) * w + column) * 4;
    };
    // Blocks whose reduced texel lies outside the new image are skipped.
    const int rows = std::min(h, 2 * newHeight), columns = std::min(w, 2 * newWidth);
    for (int r = 0; r < rows; r += 2) {
        // An odd last row or column pairs with itself; a single one also (as it wraps to itself).
        const int r1 = std::min(r + 1, h - 1);
        for (int k = 0; k < columns; k += 2) {
            const int k1 = std::min(k + 1, w - 1);
            float n[3];
            for (int c = 0; c < 3; ++c) {
                const int sum = at(r, k)[c] + at(r, k1)[c] + at(r1, k)[c] + at(r1, k1)[c];
                n[c] = toFloat(sum * double(kUnpackScale) - 4.0);
            }
            const float length =
                toFloat(std::sqrt(toFloat(double(n[0]) * n[0] + double(n[1]) * n[1] +
                                          double(n[2]) * n[2])));
            if (length < 0.0001) {
                n[0] = 0;
                n[1] = 0;
                n[2] = 1;
            } else {
                for (float& component : n) component = toFloat(component / double(length));
            }
            // 255 times the length of the average of the four normals.
            const float alpha = toFloat(length * 63.75);
            uint8_t* texel = reduced->getData() +
                             (static_cast<size_t>(r / 2) * newWidth + k / 2) * 4;
            texel[0] = packComponent(n[0]);
            texel[1] = packComponent(n[1]);
            texel[2] = packComponent(n[2]);
            texel[3] = alpha > 255.0f ? 255 : static_cast<uint8_t>(alpha);
        }
    }
    return reduced.release();
}
