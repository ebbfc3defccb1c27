// The generator's noise repeats with its period, so the torus image has no seam where its
// texture coordinates wrap around.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tools/texgen/Noise.h"
#include "tools/texgen/RustTexture.h"

namespace {

TEST(PeriodicNoiseTest, RepeatsWithItsPeriodInBothDirections) {
    const PeriodicNoise noise(7);
    for (int period : {1, 4, 32, 128}) {
        for (float x : {0.0f, 0.3f, 1.75f, 3.5f}) {
            for (float y : {0.0f, 0.6f, 2.25f}) {
                const float v = noise.value(x, y, period);
                // Near, not equal: x + period keeps fewer bits of the fraction.
                EXPECT_NEAR(noise.value(x + period, y, period), v, 1e-4) << period;
                EXPECT_NEAR(noise.value(x, y - period, period), v, 1e-4) << period;
                EXPECT_NEAR(noise.fractal(x + period, y + period, 4, period),
                            noise.fractal(x, y, 4, period), 1e-4) << period;
                EXPECT_GE(v, 0.0f);
                EXPECT_LE(v, 1.0f);
            }
        }
    }
}

TEST(PeriodicNoiseTest, InterpolatesTheLatticeValuesAtWholeCoordinates) {
    const PeriodicNoise noise(3);
    EXPECT_FLOAT_EQ(noise.value(2, 5, 16), noise.lattice(2, 5));
    EXPECT_FLOAT_EQ(noise.value(17, 5, 16), noise.lattice(1, 5));
    EXPECT_NE(noise.lattice(0, 0), noise.lattice(1, 0));
    EXPECT_NE(PeriodicNoise(4).lattice(0, 0), noise.lattice(0, 0));
}

// Across the wrap (last column to first, last row to first) the picture changes no more than
// between any two neighbouring columns or rows inside it.
TEST(OxidatedImageTest, TilesWithoutASeam) {
    const int size = 128;
    const RgbImage image = makeOxidatedImage(size);
    auto difference = [&](int x0, int y0, int x1, int y1) {
        const uint8_t* a = image.at(x0, y0);
        const uint8_t* b = image.at(x1, y1);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    long across = 0, down = 0, inside = 0;
    for (int i = 0; i < size; ++i) {
        across += difference(size - 1, i, 0, i);
        down += difference(i, size - 1, i, 0);
        inside += difference(size / 2 - 1, i, size / 2, i);
    }
    EXPECT_LT(across, 2 * inside);
    EXPECT_LT(down, 2 * inside);
}

} // namespace
