#include "math/internal/SignedRandom.h"

#include <cstdlib>

float signedRandom() {
    // RAND_MAX rather than a fixed 32767, so a wider rand() still stays within [-1, 1].
    return static_cast<float>(std::rand() * 2.0 / RAND_MAX - 1.0);
}
