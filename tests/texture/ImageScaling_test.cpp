// The resampling that gives a core context's level 0 the size GLU would give it, and GLU's
// choice of that size.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "texture/internal/ImageScaling.h"
#include "texture/internal/ImageSpecification.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(GluPowerOfTwo, NearestPowerHalfwayUp) {
    // Pairs of a side and its expected power. 6, 12, 24 and 384 lie halfway and go up, 383 just
    // misses and goes down to 256; zero and negative sides give 1.
    const int cases[][2] = {{1, 1},  {2, 2},  {3, 4},   {4, 4},    {5, 4},     {6, 8},
                            {7, 8},  {8, 8},  {11, 8},  {12, 16},  {23, 16},   {24, 32},
                            {0, 1},  {-3, 1}, {256, 256}, {383, 256}, {384, 512}, {65535, 65536}};
    for (const auto& c : cases) EXPECT_EQ(texspec::gluPowerOfTwo(c[0]), c[1]) << c[0];
}

struct Scaling {
    const char* what;
    int width, height, components;
    Bytes pixels;
    int newWidth, newHeight;
    Bytes expected;
};

TEST(ScaleImage, EachNewPixelIsTheMeanOfTheAreaItCovers) {
    // In "3 to 4 across" a new pixel covers 3/4 of an old one: the second takes 1/4 of 0 and 1/2
    // of 90, and 45 / 0.75 is 60. The white rows show that the weights add up without loss, as 255
    // must stay 255.
    const Scaling cases[] = {
        {"same size", 2, 1, 3, {1, 2, 3, 4, 5, 6}, 2, 1, {1, 2, 3, 4, 5, 6}},
        {"2x2 to 1x1, rounded", 2, 2, 1, {0, 1, 1, 1}, 1, 1, {1}},
        {"2x2 to 1x1, each channel", 2, 2, 3, {0, 10, 200, 4, 10, 200, 8, 10, 0, 12, 10, 0}, 1, 1, {6, 10, 100}},
        {"3 to 4 across", 3, 1, 1, {0, 90, 180}, 4, 1, {0, 60, 120, 180}},
        {"1x1 to 2x2", 1, 1, 4, {9, 8, 7, 6}, 2, 2, {9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6}},
        {"rows kept apart", 1, 3, 1, {0, 30, 255}, 1, 4, {0, 20, 105, 255}},
        {"6 to 8 rows of white", 1, 6, 1, Bytes(6, 255), 1, 8, Bytes(8, 255)},
    };
    for (const Scaling& c : cases) {
        HeapBuffer<uint8_t> scaled =
            scaleImage(c.pixels.data(), c.width, c.height, c.components, c.newWidth, c.newHeight);
        ASSERT_TRUE(scaled) << c.what;
        // Compares as many bytes as are expected; the buffer's own length is not tested.
        EXPECT_EQ(Bytes(scaled.get(), scaled.get() + c.expected.size()), c.expected) << c.what;
    }
}

TEST(ScaleImage, RefusesWhatIsNoImage) {
    // Four bytes, just enough for the 2 x 2 grey control case. Each refused call changes one
    // argument of it; five components would need 20 bytes, so the refusal must come before a pixel
    // is read.
    const Bytes pixels(4, 1);
    EXPECT_FALSE(scaleImage(nullptr, 2, 2, 1, 1, 1));
    EXPECT_FALSE(scaleImage(pixels.data(), 0, 2, 1, 1, 1));
    EXPECT_FALSE(scaleImage(pixels.data(), 2, 2, 1, 0, 1));
    EXPECT_FALSE(scaleImage(pixels.data(), 2, 2, 2 + 3, 1, 1));
    EXPECT_FALSE(scaleImage(pixels.data(), 2, 2, 1, 1, 1 << 20));
    EXPECT_TRUE(scaleImage(pixels.data(), 2, 2, 1, 1, 1)); // the control case
}

} // namespace
