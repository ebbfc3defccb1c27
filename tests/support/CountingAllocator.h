#pragma once
// Watches the C heap of the whole program (the toolkit, libstdc++, libjpeg, libpng, zlib): the
// largest single request and the peak of the bytes held, since the last reset.

#include <cstddef>

namespace countingallocator {

struct Figures {
    size_t largestRequest = 0;
    size_t peakHeldGrowth = 0; // above what was held at the reset
};

void reset();
Figures figures();

} // namespace countingallocator
