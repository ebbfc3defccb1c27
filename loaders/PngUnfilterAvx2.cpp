#include "loaders/internal/PngUnfilterAvx2.h"

#if defined(__AVX2__)

#include "loaders/internal/PngUnfilterLanes.h"

const bool kPngAvx2KernelsBuilt = true;

bool unfilterFourRowsAvx2(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior,
                          uint8_t* const outs[4], size_t rowBytes, int pixelBytes, size_t& shortcutBlocks) {
    switch (pixelBytes) {
    case 1: unfilterFourRowsWith<OneBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks); return true;
    case 2: unfilterFourRowsWith<TwoBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks); return true;
    case 3:
        unfilterFourRowsWith<ThreeBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
        return true;
    case 4:
        unfilterFourRowsWith<FourBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
        return true;
    default: return false;
    }
}

bool unfilterEightRowsAvx2(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                           uint8_t* const outs[8], size_t rowBytes, int pixelBytes, size_t& shortcutBlocks) {
    switch (pixelBytes) {
    case 1: return unfilterEightRowsWith<OneBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
    case 2: return unfilterEightRowsWith<TwoBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
    case 3: return unfilterEightRowsWith<ThreeBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
    case 4: return unfilterEightRowsWith<FourBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
    default: return false;
    }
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
