/*
 * Resizes 8-bit images by area averaging: a new pixel is the mean of the source pixels it covers,
 * weighted by how much of them it covers. The two axes are independent, so footprints works out
 * the weights once for the columns and once for the rows, and scaleImage combines them row by row
 * in float, rounding to bytes at the end.
 */
#include "texture/internal/ImageScaling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/ImageLimits.h"

namespace {

// The source pixels under one new pixel along one axis, each with its share of the new pixel.
struct Footprint {
    int first = 0;
    std::vector<float> shares;
};

// Requires newSize of at least 1. Shrinking 3 pixels to 2 gives step 1.5: new pixel 0 spans 0 to
// 1.5 and takes shares 2/3 and 1/3 of sources 0 and 1. Enlarging 2 to 4 gives step 0.5, and each
// new pixel has one source with share 1.
std::vector<Footprint> footprints(int size, int newSize) {
    std::vector<Footprint> all(static_cast<size_t>(newSize));
    const double step = double(size) / newSize;
    for (int i = 0; i < newSize; ++i) {
        const double begin = i * step, end = std::min(double(size), (i + 1) * step);
        Footprint& footprint = all[static_cast<size_t>(i)];
        // Rounding in i * step must not put the first source past the last pixel.
        footprint.first = std::min(size - 1, int(std::floor(begin)));
        for (int source = footprint.first; source < size && source < end; ++source) {
            const double covered = std::min(end, source + 1.0) - std::max(begin, double(source));
            footprint.shares.push_back(float(covered / step));
        }
    }
    return all;
}

} // namespace

HeapBuffer<uint8_t> scaleImage(const uint8_t* pixels, int width, int height, int components,
                               int newWidth, int newHeight) {
    // Both sizes are checked before anything is allocated; a null result means refused arguments
    // or no memory.
    size_t sourceBytes = 0, bytes = 0;
    if (pixels == nullptr || !imageByteCount(width, height, components, 1, sourceBytes) ||
        !imageByteCount(newWidth, newHeight, components, 1, bytes))
        return nullptr;
    HeapBuffer<uint8_t> scaled(static_cast<uint8_t*>(std::malloc(bytes)));
    if (!scaled) return nullptr;
    const std::vector<Footprint> columns = footprints(width, newWidth);
    const std::vector<Footprint> rows = footprints(height, newHeight);
    const size_t rowValues = static_cast<size_t>(newWidth) * components;
    std::vector<float> sum(rowValues), across(rowValues);
    uint8_t* out = scaled.get();
    for (const Footprint& row : rows) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (size_t k = 0; k < row.shares.size(); ++k) {
            const uint8_t* source =
                pixels + static_cast<size_t>(row.first + int(k)) * width * components;
            for (int x = 0; x < newWidth; ++x) {
                const Footprint& column = columns[static_cast<size_t>(x)];
                for (int c = 0; c < components; ++c) {
                    float value = 0;
                    for (size_t j = 0; j < column.shares.size(); ++j)
                        value += column.shares[j] *
                                 source[(static_cast<size_t>(column.first) + j) * components + c];
                    across[static_cast<size_t>(x) * components + c] = value;
                }
            }
            for (size_t i = 0; i < rowValues; ++i) sum[i] += row.shares[k] * across[i];
        }
        // Adding 0.5 makes the cast round to nearest; a full 255 becomes 255.5, which the clamp
        // brings back into byte range.
        for (size_t i = 0; i < rowValues; ++i)
            *out++ = static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, sum[i] + 0.5f)));
    }
    return scaled;
}
