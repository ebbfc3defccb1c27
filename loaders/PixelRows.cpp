#include "loaders/internal/PixelRows.h"

#include "loaders/internal/TargetClones.h"

// The byte swaps vectorise well with byte shuffles (SSSE3, AVX2), which the x86-64 baseline
// lacks: each converter is built for those too and the best is chosen once at load time.
#define SHADOWKIT_ROW_CLONES SHADOWKIT_TARGET_CLONES("avx2", "ssse3", "default")

SHADOWKIT_ROW_CLONES
void convertBgrRow(const uint8_t* __restrict source, int count, uint8_t* __restrict destination) {
    for (int x = 0; x < count; ++x, source += 3, destination += 3) {
        destination[0] = source[2];
        destination[1] = source[1];
        destination[2] = source[0];
    }
}

SHADOWKIT_ROW_CLONES
void convertBgraRow(const uint8_t* __restrict source, int count, uint8_t* __restrict destination) {
    for (int x = 0; x < count; ++x, source += 4, destination += 4) {
        destination[0] = source[2];
        destination[1] = source[1];
        destination[2] = source[0];
        destination[3] = source[3];
    }
}
