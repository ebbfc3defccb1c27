/*
 * Checks the in-memory side of the images, with no GL calls: which constructor arguments yield a
 * buffer, how big it is, and which format and level count result. Fields without a public getter
 * are read through TextureInspector. A refused size shows as a null buffer, so the tests look at
 * getData before they rely on pixels. The tables also pin down how rows of four-component pixels
 * are narrowed and how compressed sizes are rounded and limited.
 */
#include "texture/Texture.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/TextureInspector.h"

namespace {

constexpr int32_t kAlpha = 0x1906;
constexpr int32_t kRgb = 0x1907;
constexpr int32_t kRgba = 0x1908;
constexpr int32_t kDxt1Rgb = 0x83F0;
constexpr int32_t kDxt1Rgba = 0x83F1;
constexpr int32_t kDxt3 = 0x83F2;
constexpr int32_t kDxt5 = 0x83F3;

// Needs an image with a buffer of at least count bytes; neither is checked.
std::vector<uint8_t> bytesOf(const Texture& image, size_t count) {
    return std::vector<uint8_t>(image.getData(), image.getData() + count);
}

TEST(Texture, DefaultConstructedIsEmpty) {
    Texture image;
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getNumComponents(), 0);
    EXPECT_EQ(image.getFormat(), 0);
    EXPECT_EQ(TextureInspector::depth(image), 0);
    EXPECT_EQ(TextureInspector::numLevels(image), 0);
    EXPECT_FALSE(image.isCompressed());
}

// Two components have no format and report -1, yet the image still gets its buffer.
TEST(Texture, FormatFollowsComponentCount) {
    struct Case {
        int32_t components;
        int32_t format;
    };
    const Case cases[] = {{1, kAlpha}, {2, -1}, {3, kRgb}, {4, kRgba}};
    for (const Case& c : cases) {
        Texture image(4, 4, c.components, 1);
        EXPECT_EQ(image.getFormat(), c.format) << c.components;
        EXPECT_NE(image.getData(), nullptr);
    }
    Texture single(1, 1, 1, 1);
    EXPECT_EQ(single.getFormat(), kAlpha);
}

// A plain image counts as one level, whereas a default-constructed one has none. The 12 bytes are
// 2 * 2 * 3.
TEST(Texture, ConstructorStoresFieldsAndZeroFillsBuffer) {
    Texture image(2, 2, 3, 1);
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.getNumComponents(), 3);
    EXPECT_EQ(TextureInspector::depth(image), 1);
    EXPECT_EQ(TextureInspector::numLevels(image), 1);
    EXPECT_FALSE(image.isCompressed());
    ASSERT_NE(image.getData(), nullptr);
    EXPECT_EQ(bytesOf(image, 12), std::vector<uint8_t>(12, 0));
}

// Sides must lie in 1 to 65535, components in 1 to 4, and depth must be at least 1. The product is
// limited too: 65535 x 65535 x 4 does not fit in 32 bits, and 16384 x 16384 x 4 x 2 is 2 GiB,
// twice the limit.
TEST(Texture, SizesOutsideTheLimitsAllocateNothing) {
    struct Case {
        int32_t width, height, components, depth;
    };
    const Case cases[] = {
        {0, 4, 3, 1},      {4, 0, 3, 1},     {-1, 4, 3, 1},      {4, -8, 4, 1},
        {65536, 1, 1, 1},  {1, 65536, 1, 1}, {65535, 65535, 4, 1}, {4, 4, 0, 1},
        {4, 4, 5, 1},      {4, 4, 3, 0},     {16384, 16384, 4, 2},
    };
    for (const Case& c : cases) {
        Texture image(c.width, c.height, c.components, c.depth);
        EXPECT_EQ(image.getData(), nullptr)
            << c.width << "x" << c.height << "x" << c.components << "x" << c.depth;
        // The source row is long enough for the widest case, 65536 pixels of 4 bytes.
        image.setRow(0, std::vector<uint8_t>(4 * 65536).data()); // must not write anywhere
    }
    Texture largest(16384, 16384, 4, 1); // exactly 1 GiB is allowed
    EXPECT_NE(largest.getData(), nullptr);
}

// Valid rows are 0 and 1, so 2 is the first one past the end.
TEST(Texture, SetRowOutsideTheImageChangesNothing) {
    Texture image(2, 2, 4, 1);
    const uint8_t pixels[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    image.setRow(-1, pixels);
    image.setRow(2, pixels);
    EXPECT_EQ(bytesOf(image, 16), std::vector<uint8_t>(16, 0));
}

// The source has four bytes per pixel whatever the image holds. Three components drop the fourth
// byte, so 4 and 8 vanish; one component keeps the first byte, 1 and 5.
TEST(Texture, SetRowKeepsTheComponentsOfTheImage) {
    const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        int32_t components;
        std::vector<uint8_t> row;
    };
    const Case cases[] = {
        {4, {1, 2, 3, 4, 5, 6, 7, 8}},
        {3, {1, 2, 3, 5, 6, 7}},
        {1, {1, 5}},
        {2, {0, 0, 0, 0}}, // no layout for two components: nothing written
    };
    for (const Case& c : cases) {
        Texture image(2, 2, c.components, 1);
        image.setRow(1, pixels);
        const size_t rowBytes = 2 * static_cast<size_t>(c.components);
        // Row 0 stays zero, so for three components six zeros precede 1, 2, 3, 5, 6, 7. This also
        // proves that row 1 starts at width * components.
        std::vector<uint8_t> expected(rowBytes, 0);
        expected.insert(expected.end(), c.row.begin(), c.row.end());
        EXPECT_EQ(bytesOf(image, 2 * rowBytes), expected) << c.components;
    }
}

// The buffer size is the last argument, not derived from the dimensions: seven DXT5 levels of 64 x
// 32 would need only 2768 bytes. Depth stays 0, unlike for a plain image.
TEST(CompressedTexture, ConstructorStoresFields) {
    CompressedTexture image(64, 32, 4, kDxt5, 7, 4096);
    EXPECT_EQ(image.getWidth(), 64);
    EXPECT_EQ(image.getHeight(), 32);
    EXPECT_EQ(image.getNumComponents(), 4);
    EXPECT_EQ(image.getFormat(), kDxt5);
    EXPECT_EQ(TextureInspector::numLevels(image), 7);
    EXPECT_EQ(TextureInspector::depth(image), 0);
    EXPECT_TRUE(image.isCompressed());
    ASSERT_NE(image.getData(), nullptr);
    // Not zero-filled (the loader copies the blocks in); all 4096 bytes are the buffer's.
    std::memset(image.getData(), 0x5A, 4096);
    EXPECT_EQ(bytesOf(image, 4096), std::vector<uint8_t>(4096, 0x5A));
}

// The limit is 1 GiB, as for plain images. A count of 0 is valid and still gives a non-null
// buffer.
TEST(CompressedTexture, UnreasonableByteCountsAllocateNothing) {
    EXPECT_EQ(CompressedTexture(4, 4, 3, kDxt1Rgb, 1, -1).getData(), nullptr);
    EXPECT_EQ(CompressedTexture(4, 4, 3, kDxt1Rgb, 1, (1 << 30) + 1).getData(), nullptr);
    EXPECT_NE(CompressedTexture(4, 4, 3, kDxt1Rgb, 0, 0).getData(), nullptr);
}

// Each side is rounded up to whole 4 x 4 blocks, so 5 x 5 in DXT5 is 2 * 2 * 16 = 64. An unknown
// format counts 16 bytes per block, and a negative side gives -1. At 65535 x 65535 there are 16384
// * 16384 * 8 = 2^31 bytes, one more than fits; 65532 rows make 16383 block rows, which still fit.
TEST(CompressedTexture, LevelSizes) {
    struct Case {
        int32_t format, width, height, bytes;
    };
    const Case cases[] = {
        {kDxt1Rgb, 64, 64, 2048}, {kDxt1Rgba, 64, 64, 2048}, {kDxt1Rgb, 1, 1, 8},
        {kDxt1Rgb, 8, 2, 16},     {kDxt1Rgb, 4, 1, 8},       {kDxt3, 8, 2, 32},
        {kDxt5, 1, 1, 16},        {kDxt5, 5, 5, 64},         {0x1234, 4, 4, 16},
        {kDxt1Rgb, 0, 0, 0},      {kDxt1Rgb, -1, 4, -1},     {kDxt5, 4, -4, -1},
        {kDxt1Rgb, 65535, 65535, -1}, // 2 GiB: beyond a signed 32-bit size
        {kDxt1Rgb, 65535, 65532, 2147352576},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compressedLevelSize(c.format, c.width, c.height), c.bytes)
            << std::hex << c.format << std::dec << " " << c.width << "x" << c.height;
    }
}

} // namespace
