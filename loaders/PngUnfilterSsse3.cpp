#include "loaders/internal/PngUnfilterSsse3.h"

#if defined(__SSSE3__)

#include <tmmintrin.h>

#include "loaders/internal/PngUnfilterLanes.h"

namespace {

// R, G, B of four pixels to bytes 0-2 of each lane (byte 3 zero), and back.
struct ThreeBytePixels {
    static constexpr size_t kBpp = 3, kSpan = 16;
    static __m128i load(const uint8_t* p) {
        const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
        return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), spread);
    }
    static void store(uint8_t* p, __m128i v) {
        const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(v, pack));
    }
};

} // namespace

bool pngSsse3KernelUsable() {
    static const bool usable = __builtin_cpu_supports("ssse3");
    return usable;
}

bool unfilterFourRowsOfThreeBytesSsse3(const uint8_t filterTypes[4], const uint8_t* const raws[4],
                                       const uint8_t* prior, uint8_t* const outs[4], size_t rowBytes,
                                       size_t& shortcutBlocks) {
    unfilterFourRowsWith<ThreeBytePixels>(filterTypes, raws, prior, outs, rowBytes, shortcutBlocks);
    return true;
}

#else

bool pngSsse3KernelUsable() { return false; }

bool unfilterFourRowsOfThreeBytesSsse3(const uint8_t*, const uint8_t* const*, const uint8_t*, uint8_t* const*,
                                       size_t, size_t&) {
    return false;
}

#endif
