/*
 * Checks the normal map arithmetic on images in memory, without any GL context. Heights become
 * normals from the differences to the next column and the next row, wrapping at the edges, and a
 * component n is stored as 128 + 127 * n, truncated. Reduction unpacks a byte b as b / 127 - 1,
 * averages blocks of two by two, and stores the direction in RGB and the length of the average in
 * alpha. The two mappings are not exact inverses, which is why expected bytes such as 254 and 129
 * appear. The makers return raw pointers, null on refusal, which the tests take into unique_ptr.
 */
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "texture/ProceduralTextures.h"
#include "texture/Texture.h"

namespace {

using Texel = std::vector<int>; // R, G, B, A

// Expects four components and does no bounds check. The bytes are widened to int, so gtest prints
// them as numbers in a failure message.
Texel texelAt(const Texture& image, int row, int column) {
    const uint8_t* texel = image.getData() + (size_t(row) * image.getWidth() + column) * 4;
    return {texel[0], texel[1], texel[2], texel[3]};
}

// Takes ownership of the new image. A refusal gives an empty pointer, so callers assert on it
// before reading texels.
std::unique_ptr<Texture> normalMap(const std::vector<uint8_t>& heights, int width, int height,
                                   float scale) {
    return std::unique_ptr<Texture>(heightToNormalMap(heights.data(), width, height, scale));
}

// A 4-component image whose texels are all the given bytes.
std::unique_ptr<Texture> uniformImage(int width, int height, Texel texel) {
    std::unique_ptr<Texture> image(new Texture(width, height, 4, 1));
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 4; ++c) image->getData()[i * 4 + c] = uint8_t(texel[c]);
    return image;
}

// Writes all four bytes, alpha included; the values must lie in 0 to 255, as the cast keeps only
// the low eight bits.
void setTexel(Texture& image, int row, int column, Texel texel) {
    uint8_t* bytes = image.getData() + (size_t(row) * image.getWidth() + column) * 4;
    for (int c = 0; c < 4; ++c) bytes[c] = uint8_t(texel[c]);
}

TEST(HeightToNormalMap, MakesAFourComponentImageOfTheSameSize) {
    auto image = normalMap(std::vector<uint8_t>(15, 9), 5, 3, 1.0f);
    // Fatal, because the checks below dereference the image.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 5);
    EXPECT_EQ(image->getHeight(), 3);
    EXPECT_EQ(image->getNumComponents(), 4);
    EXPECT_EQ(image->getFormat(), 0x1908); // GL_RGBA
    EXPECT_FALSE(image->isCompressed());
}

struct FlatCase {
    uint8_t height;
    float scale;
};

// The parameter is one height for the whole image together with a scale.
class FlatHeightMap : public ::testing::TestWithParam<FlatCase> {};

// Equal neighbours differ by 0, and 0 times any finite scale is still 0. The normal (0, 0, 1)
// packs to 128, 128 and 128 + 127 = 255.
TEST_P(FlatHeightMap, PointsStraightUpWhateverTheScale) {
    const std::vector<uint8_t> heights(4 * 3, GetParam().height);
    auto image = normalMap(heights, 4, 3, GetParam().scale);
    ASSERT_NE(image, nullptr);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(texelAt(*image, row, column), (Texel{128, 128, 255, 255}));
}

// The negative and the zero scale are included because neither may tip a flat surface or flip its
// blue component.
INSTANTIATE_TEST_SUITE_P(Heights, FlatHeightMap,
                         ::testing::Values(FlatCase{0, 1.0f}, FlatCase{77, 1.0f},
                                           FlatCase{255, 1.0f}, FlatCase{128, 10.0f},
                                           FlatCase{200, -3.0f}, FlatCase{1, 0.0f}));

// One texel of one small height map; the name becomes the suffix of the test's name, so it must be
// unique and alphanumeric.
struct SlopeCase {
    const char* name;
    std::vector<uint8_t> heights; // row by row
    int width, height;
    float scale;
    int row, column;
    Texel expected;
};

class Slope : public ::testing::TestWithParam<SlopeCase> {};

// Only the texel at row and column is compared, so a case can isolate one direction or one edge of
// the image.
TEST_P(Slope, GivesTheNormalOfTheNeighbouringHeights) {
    const SlopeCase& slope = GetParam();
    auto image = normalMap(slope.heights, slope.width, slope.height, slope.scale);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(texelAt(*image, slope.row, slope.column), slope.expected);
}

// For a rise of 255 to the right the slope is 1 and the normal (0, 1, 1) / 1.414, so green and
// blue are 128 + 89.8, cut to 217. A fall gives 128 - 89.8, cut to 38. With scale 2 the normal is
// (0, 2, 1) / 2.236, giving 241 and 184. With both neighbours higher it is (-1, 1, 1) / 1.732,
// giving 54, 201 and 201.
INSTANTIATE_TEST_SUITE_P(
    Texels, Slope,
    ::testing::Values(
        // Green carries the rise toward the next column, red the fall toward the next row.
        SlopeCase{"RisingToTheRight", {0, 255, 0, 0}, 2, 2, 1.0f, 0, 0, {128, 217, 217, 255}},
        SlopeCase{"RisingDownward", {0, 0, 255, 0}, 2, 2, 1.0f, 0, 0, {38, 128, 217, 255}},
        SlopeCase{"FallingToTheRight", {255, 0, 0}, 3, 1, 1.0f, 0, 0, {128, 38, 217, 255}},
        SlopeCase{"FlatBetweenEqualNeighbours", {255, 0, 0}, 3, 1, 1.0f, 0, 1,
                  {128, 128, 255, 255}},
        // The last column's right neighbour is the first column, the last row's lower one the
        // first row.
        SlopeCase{"LastColumnWrapsToTheFirst", {255, 0, 0}, 3, 1, 1.0f, 0, 2,
                  {128, 217, 217, 255}},
        SlopeCase{"LastRowWrapsToTheFirst", {255, 0, 0}, 1, 3, 1.0f, 2, 0, {38, 128, 217, 255}},
        SlopeCase{"BothWrapInTheCorner", {255, 0, 0, 0}, 2, 2, 1.0f, 1, 1, {128, 128, 255, 255}},
        SlopeCase{"CornerWithBothNeighboursHigher", {0, 255, 255, 0}, 2, 2, 1.0f, 0, 0,
                  {54, 201, 201, 255}},
        SlopeCase{"ScaleSteepensTheSlope", {0, 255, 0, 0}, 2, 2, 2.0f, 0, 0,
                  {128, 241, 184, 255}},
        SlopeCase{"NegativeScaleTurnsItOver", {0, 255, 0, 0}, 2, 2, -1.0f, 0, 0,
                  {128, 38, 217, 255}}),
    [](const ::testing::TestParamInfo<SlopeCase>& info) { return std::string(info.param.name); });

TEST(HeightToNormalMap, RefusesWhatItCannotRead) {
    // Only four bytes exist, so a maker that read heights before checking the size would run past
    // them in the oversized case below.
    const std::vector<uint8_t> heights(4, 0);
    EXPECT_EQ(heightToNormalMap(nullptr, 2, 2, 1.0f), nullptr);
    EXPECT_EQ(heightToNormalMap(heights.data(), 0, 2, 1.0f), nullptr);
    EXPECT_EQ(heightToNormalMap(heights.data(), 2, -1, 1.0f), nullptr);
    // Beyond the image size limit: refused before anything is read.
    EXPECT_EQ(heightToNormalMap(heights.data(), 65535, 65535, 1.0f), nullptr);
    EXPECT_EQ(heightToNormalMapWithHeight(nullptr, 2, 2, 1.0f), nullptr);
    EXPECT_EQ(heightToNormalMapWithHeight(heights.data(), 2, 0, 1.0f), nullptr);
}

// Non-finite scales only need to give some bytes, without undefined conversions.
TEST(HeightToNormalMap, NonFiniteScaleGivesBytesAllTheSame) {
    // The first texel's height is 0 and its neighbours differ from it, so the infinite scales
    // produce infinite slopes rather than 0 times infinity.
    const std::vector<uint8_t> heights = {0, 255, 3, 4};
    const float infinity = std::numeric_limits<float>::infinity();
    for (float scale : {infinity, -infinity, std::numeric_limits<float>::quiet_NaN()}) {
        auto image = normalMap(heights, 2, 2, scale);
        ASSERT_NE(image, nullptr);
        // Alpha does not depend on the slope, so it is the one byte with a known value here.
        EXPECT_EQ(texelAt(*image, 0, 0)[3], 255);
    }
}

TEST(HeightToNormalMapWithHeight, KeepsEveryHeightByteInAlpha) {
    std::vector<uint8_t> heights(256);
    // 37 is odd and so shares no factor with 256; the products therefore run through all 256 byte
    // values once each, and every height is tested.
    for (int i = 0; i < 256; ++i) heights[i] = uint8_t((i * 37) % 256); // varied neighbours
    std::unique_ptr<Texture> withHeight(heightToNormalMapWithHeight(heights.data(), 16, 16, 3.0f));
    auto plain = normalMap(heights, 16, 16, 3.0f);
    ASSERT_NE(withHeight, nullptr);
    ASSERT_NE(plain, nullptr);
    for (int i = 0; i < 256; ++i) {
        const Texel expected = texelAt(*plain, i / 16, i % 16);
        const Texel actual = texelAt(*withHeight, i / 16, i % 16);
        EXPECT_EQ(actual[3], heights[i]) << "height " << int(heights[i]);
        // The two makers may differ in alpha alone; the normals must agree byte for byte.
        EXPECT_EQ(Texel(actual.begin(), actual.begin() + 3),
                  Texel(expected.begin(), expected.begin() + 3));
    }
}

TEST(ReduceNormalMap, FlatMapKeepsPointingUpWithFullLength) {
    // In steps of 1/127 this texel unpacks to (1, 1, 128). Its unit vector has z just below 1, so
    // blue becomes 254.99, cut to 254, while the length exceeds 1 and alpha stops at 255.
    auto source = uniformImage(4, 4, {128, 128, 255, 255});
    // Source alpha is not read.
    setTexel(*source, 0, 0, {128, 128, 255, 0});
    setTexel(*source, 3, 2, {128, 128, 255, 17});
    std::unique_ptr<Texture> reduced(reduceNormalMap(source.get(), 2, 2));
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->getWidth(), 2);
    EXPECT_EQ(reduced->getHeight(), 2);
    EXPECT_EQ(reduced->getNumComponents(), 4);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(texelAt(*reduced, row, column), (Texel{128, 128, 254, 255}));
    // ... and so it stays at the next level.
    std::unique_ptr<Texture> again(reduceNormalMap(reduced.get(), 1, 1));
    ASSERT_NE(again, nullptr);
    // 254 unpacks to exactly 1, and the small x and y again pull the unit z just below it, so the
    // value does not sink further from level to level.
    EXPECT_EQ(texelAt(*again, 0, 0), (Texel{128, 128, 254, 255}));
}

TEST(ReduceNormalMap, SumShorterThanTheLimitPointsUpWithZeroLength) {
    // The byte 127 unpacks to 0, so the sum has no direction and cannot be normalised. Straight up
    // is stored instead, and the alpha of 0 records the missing length.
    auto source = uniformImage(2, 2, {127, 127, 127, 255});
    std::unique_ptr<Texture> reduced(reduceNormalMap(source.get(), 1, 1));
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(texelAt(*reduced, 0, 0), (Texel{128, 128, 255, 0}));
}

// Two normals along +X and two along +Z average to their bisector, 0.707 of unit length. The
// byte 128 unpacks to 1/127, not 0, which tips green to 129.
TEST(ReduceNormalMap, AveragesTheBlockAndStoresItsLengthInAlpha) {
    // In steps of 1/127 the average is (64.5, 1, 64.5), with length 91.22. Red and blue are 128 +
    // 127 * 0.707, cut to 217; green is 128 + 1.39, cut to 129; alpha is 255 * 91.22 / 127, cut to
    // 183.
    auto source = uniformImage(2, 2, {128, 128, 255, 255});
    setTexel(*source, 0, 0, {255, 128, 128, 255});
    setTexel(*source, 1, 1, {255, 128, 128, 255});
    std::unique_ptr<Texture> reduced(reduceNormalMap(source.get(), 1, 1));
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(texelAt(*reduced, 0, 0), (Texel{217, 129, 217, 183}));
}

TEST(ReduceNormalMap, EachBlockGoesToItsOwnTexel) {
    // The left block stays +Z and the right one becomes +X. A block read from the wrong columns
    // would mix the two and give 217 in both red and blue.
    auto source = uniformImage(4, 2, {128, 128, 255, 255});
    for (int row = 0; row < 2; ++row) {
        setTexel(*source, row, 2, {255, 128, 128, 255});
        setTexel(*source, row, 3, {255, 128, 128, 255});
    }
    std::unique_ptr<Texture> reduced(reduceNormalMap(source.get(), 2, 1));
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(texelAt(*reduced, 0, 0), (Texel{128, 128, 254, 255}));
    EXPECT_EQ(texelAt(*reduced, 0, 1), (Texel{254, 128, 128, 255}));
}

// A single column (or row) is its own neighbour, as the wrap-around makes it.
TEST(ReduceNormalMap, SingleColumnPairsWithItself) {
    // The column counted twice gives two +X and two +Z normals, hence the same bytes as in the
    // averaging test above.
    auto source = uniformImage(1, 2, {255, 128, 128, 255});
    setTexel(*source, 1, 0, {128, 128, 255, 255});
    std::unique_ptr<Texture> reduced(reduceNormalMap(source.get(), 1, 1));
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(texelAt(*reduced, 0, 0), (Texel{217, 129, 217, 183}));
}

// An odd last column or row pairs with itself instead of wrapping to the first one.
TEST(ReduceNormalMap, OddLastColumnAndRowPairWithThemselves) {
    // The inner 2 x 2 texels are +X, the last column and row +Z. Wrapping to column 0 would blend
    // +X into the right-hand texels, which must come out as pure +Z.
    auto source = uniformImage(3, 3, {255, 128, 128, 255});
    for (int i = 0; i < 3; ++i) {
        setTexel(*source, i, 2, {128, 128, 255, 255});
        setTexel(*source, 2, i, {128, 128, 255, 255});
    }
    std::unique_ptr<Texture> reduced(reduceNormalMap(source.get(), 2, 2));
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(texelAt(*reduced, 0, 0), (Texel{254, 128, 128, 255}));
    EXPECT_EQ(texelAt(*reduced, 0, 1), (Texel{128, 128, 254, 255}));
    EXPECT_EQ(texelAt(*reduced, 1, 0), (Texel{128, 128, 254, 255}));
    EXPECT_EQ(texelAt(*reduced, 1, 1), (Texel{128, 128, 254, 255}));
}

// Sizes that do not halve the source: only the texels both images hold are touched.
TEST(ReduceNormalMap, MismatchedSizesStayInsideBothImages) {
    // Halving 3 x 5 would give more than one texel; the single one requested still averages just
    // the block at the top left.
    auto source = uniformImage(3, 5, {255, 128, 128, 255});
    std::unique_ptr<Texture> smaller(reduceNormalMap(source.get(), 1, 1));
    ASSERT_NE(smaller, nullptr);
    EXPECT_EQ(texelAt(*smaller, 0, 0), (Texel{254, 128, 128, 255}));

    auto tiny = uniformImage(2, 2, {255, 128, 128, 255});
    // A 2 x 2 source holds one block, so only texel (0, 0) has data. The texels beyond it must
    // read as 0, not as leftover memory.
    std::unique_ptr<Texture> larger(reduceNormalMap(tiny.get(), 3, 2));
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(texelAt(*larger, 0, 0), (Texel{254, 128, 128, 255}));
    EXPECT_EQ(texelAt(*larger, 0, 2), (Texel{0, 0, 0, 0}));
    EXPECT_EQ(texelAt(*larger, 1, 0), (Texel{0, 0, 0, 0}));
}

TEST(ReduceNormalMap, RefusesWhatItCannotReduce) {
    EXPECT_EQ(reduceNormalMap(nullptr, 1, 1), nullptr);
    // Reduction needs four components, as the result keeps a length in alpha; the
    // createNormalMapTexture maker expands RGB beforehand.
    Texture rgb(2, 2, 3, 1);
    EXPECT_EQ(reduceNormalMap(&rgb, 1, 1), nullptr);
    Texture empty; // no pixels
    EXPECT_EQ(reduceNormalMap(&empty, 1, 1), nullptr);
    // A valid source, so that the refusals below can only come from the requested size.
    auto source = uniformImage(2, 2, {128, 128, 255, 255});
    EXPECT_EQ(reduceNormalMap(source.get(), 0, 1), nullptr);
    EXPECT_EQ(reduceNormalMap(source.get(), 1, -4), nullptr);
    EXPECT_EQ(reduceNormalMap(source.get(), 65536, 1), nullptr);
}

} // namespace
