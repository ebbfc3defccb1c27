#include "loaders/internal/PngUnfilterSsse3.h"

#if defined(__SSSE3__)

#include "loaders/internal/PngUnfilterLanes.h"

const bool kPngSsse3KernelsBuilt = true;

bool unfilterFourRowsOfThreeBytesSsse3(const uint8_t filterTypes[4], const uint8_t* const raws[4],
                                       const uint8_t* prior, uint8_t* const outs[4], size_t rowBytes,
                                       size_t& shortcutBlocks) {
    unfilterFourRowsWith<ThreeBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
    return true;
}

bool unfilterEightRowsOfThreeBytesSsse3(const uint8_t filterTypes[8], const uint8_t* const raws[8],
                                        const uint8_t* prior, uint8_t* const outs[8], size_t rowBytes,
                                        size_t& shortcutBlocks) {
    return unfilterEightRowsWith<ThreeBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
}

#else

const bool kPngSsse3KernelsBuilt = false;

bool unfilterEightRowsOfThreeBytesSsse3(const uint8_t*, const uint8_t* const*, const uint8_t*, uint8_t* const*,
                                        size_t, size_t&) {
    return false;
}

bool unfilterFourRowsOfThreeBytesSsse3(const uint8_t*, const uint8_t* const*, const uint8_t*, uint8_t* const*,
                                       size_t, size_t&) {
    return false;
}

#endif
