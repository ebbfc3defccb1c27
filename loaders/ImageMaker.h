#pragma once
// The size check every loader makes before it allocates an image.

#include <cstddef>
#include <cstdint>

#include "loaders/ImageRefusal.h"
#include "base/ImageLimits.h"

// none, with the image's byte size, when width x height x components is within the limits;
// otherwise badDimensions for a side out of range, imageTooLarge for a size beyond the limit.
inline ImageRefusal imageSizeRefusal(int64_t width, int64_t height, int components, size_t& bytes) {
    if (!isValidImageDimension(width) || !isValidImageDimension(height)) return ImageRefusal::badDimensions;
    if (!imageByteCount(width, height, components, 1, bytes)) return ImageRefusal::imageTooLarge;
    return ImageRefusal::none;
}
