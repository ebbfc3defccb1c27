#pragma once
// The one place where a loader makes its image: the limits check, the zero-filled pixel buffer
// from the C heap, and the huge-page hint for buffers that are about to be written whole.

#include <cstddef>
#include <cstdint>

#include "base/ImageLimits.h"
#include "loaders/ImageDecoding.h"
#include "loaders/ImageRefusal.h"

// How the decoder fills the image. Every pixel written (raw rows, runs that must cover the whole
// image, library decoders) gains from huge pages; a stream that may leave most of the buffer
// untouched (BMP run-length deltas and early row ends) must not get them, or the system makes
// whole 2 MiB pages resident around every short write.
// wholeOnSmallPages: written whole, but kept on small pages (the PNG fast path's budget of huge
// pages, PngFastDecoder.cpp).
enum class PixelWrites { whole, sparse, wholeOnSmallPages };

// none, with the image's byte size, when width x height x components is within the limits;
// otherwise badDimensions for a side out of range, imageTooLarge for a size beyond the limit.
inline ImageRefusal imageSizeRefusal(int64_t width, int64_t height, int components, size_t& bytes) {
    if (!isValidImageDimension(width) || !isValidImageDimension(height)) return ImageRefusal::badDimensions;
    if (!imageByteCount(width, height, components, 1, bytes)) return ImageRefusal::imageTooLarge;
    return ImageRefusal::none;
}

// A new width x height x components image, every byte zero, or the reason it cannot be had
// (badDimensions, imageTooLarge, outOfMemory).
DecodeResult makeImage(int64_t width, int64_t height, int components, PixelWrites writes);
