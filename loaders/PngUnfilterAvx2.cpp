#include "loaders/internal/PngUnfilterAvx2.h"

#if defined(__AVX2__)

#include "loaders/internal/PngUnfilterLanes.h"

const bool kPngAvx2KernelsBuilt = true;

bool unfilterFourRowsAvx2(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior,
                          uint8_t* const outs[4], size_t rowBytes, int pixelBytes, size_t& shortcutBlocks) {
    return withPixelsOf(pixelBytes, [&](auto pixels) {
        unfilterFourRowsWith<decltype(pixels)>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
        return true;
    });
}

bool unfilterEightRowsAvx2(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                           uint8_t* const outs[8], size_t rowBytes, int pixelBytes, size_t& shortcutBlocks) {
    return withPixelsOf(pixelBytes, [&](auto pixels) {
        return unfilterEightRowsWith<decltype(pixels)>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
    });
}

#else

const bool kPngAvx2KernelsBuilt = false;

bool unfilterEightRowsAvx2(const uint8_t*, const uint8_t* const*, const uint8_t*, uint8_t* const*, size_t, int,
                           size_t&) {
    return false;
}

bool unfilterFourRowsAvx2(const uint8_t*, const uint8_t* const*, const uint8_t*, uint8_t* const*, size_t, int,
                          size_t&) {
    return false;
}

#endif
