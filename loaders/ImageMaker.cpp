/*
 * Checks an image's size, allocates it and turns either failure into a refusal, so a loader only
 * has to test the result's image for null.
 */
#include "loaders/internal/ImageMaker.h"

#include <new>

#include "base/HugePageAdvice.h"
#include "texture/Texture.h"

DecodeResult makeImage(int64_t width, int64_t height, int components, PixelWrites writes) {
    size_t bytes = 0;
    const ImageRefusal sizeRefusal = imageSizeRefusal(width, height, components, bytes);
    if (sizeRefusal != ImageRefusal::none) return DecodeResult::refused(sizeRefusal);
    // Texture's buffer comes zero-filled from the C heap; a failed allocation leaves it null.
    std::unique_ptr<Texture> image(new (std::nothrow) Texture(int32_t(width), int32_t(height), components, 1));
    if (!image || image->getData() == nullptr) return DecodeResult::refused(ImageRefusal::outOfMemory);
    // The size check above filled bytes; the advice is limited to images the caller will write
    // completely.
    if (writes == PixelWrites::whole) adviseHugePages(image->getData(), bytes);
    return DecodeResult::decoded(std::move(image));
}
