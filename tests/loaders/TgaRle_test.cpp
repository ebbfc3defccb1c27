/*
 * Feeds hand-written run-length packets to the TGA loader and checks the decoded rows, or the
 * reason for a refusal. A packet header's high bit marks a run and its low seven bits hold the
 * pixel count less one, so 0x83 is a run of 4 and 0x01 a raw packet of 2. True-colour pixels are
 * stored blue first and come back red first, which is why 1, 2, 3 is expected as 3, 2, 1. Row 0 is
 * the bottom row, where the file's first row lands unless the origin bit is set.
 */
#include <gtest/gtest.h>

#include "loaders/TgaLoader.h"
#include "support/TgaFixture.h"

using fixture::Bytes;
using fixture::loadTga;
using fixture::rowAt;
using fixture::TgaFile;

namespace {

// Leaves the pixel depth at the fixture's default; the packets passed in spell out three bytes a
// pixel, so they depend on that default being 24 bits.
TgaFile rleTrueColour(int width, int height, Bytes packets) {
    TgaFile file;
    file.imageType = 10;
    file.width = width;
    file.height = height;
    file.pixels = std::move(packets);
    return file;
}

TEST(TgaRle, PacketsRunAcrossRows) {
    // A run of 4 fills row 0 and the first pixel of row 1; a raw packet of 2 the rest.
    auto image = loadTga(rleTrueColour(3, 2, {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1}));
    EXPECT_EQ(rowAt(*image, 1), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

TEST(TgaRle, RawPacketsRunAcrossRowsToo) {
    auto image = loadTga(rleTrueColour(1, 3, {0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{1, 1, 1}));
    EXPECT_EQ(rowAt(*image, 1), (Bytes{2, 2, 2}));
    EXPECT_EQ(rowAt(*image, 2), (Bytes{3, 3, 3}));
}

// The origin bit places packet rows; the right-to-left bit leaves their stored order alone.
TEST(TgaRle, TopOriginAppliesToPacketRowsAndRightToLeftDoesNot) {
    TgaFile file = rleTrueColour(2, 2, {0x81, 1, 1, 1, 0x01, 2, 2, 2, 3, 3, 3});
    // 0x20 is the top-origin bit and 0x10 the right-to-left bit. The first packet row therefore
    // lands in row 1, while 2 still comes before 3 in row 0.
    file.descriptor = 0x30;
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rowAt(*image, 1), (Bytes{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(rowAt(*image, 0), (Bytes{2, 2, 2, 3, 3, 3}));
}

// Two pixels need six value bytes, and decoding ends once they are filled. The third case promises
// 4 pixels and holds 7 bytes, which is enough; in the fourth, the trailing 0x05 has no data behind
// it and must not matter.
TEST(TgaRle, ALastPacketReachingBeyondTheImageCompletesIt) {
    struct Case { const char* name; Bytes packets; };
    const Case cases[] = {
        {"run packet of 128 for 2 pixels", {0xFF, 1, 2, 3}},
        {"raw packet of 4 for 2 pixels", {0x03, 1, 2, 3, 1, 2, 3, 7, 7, 7, 7, 7, 7}},
        {"raw packet cut after the last pixel", {0x03, 1, 2, 3, 1, 2, 3, 7}},
        {"further packets after the last pixel", {0x81, 1, 2, 3, 0x81, 9, 9, 9, 0x05}},
    };
    for (const Case& c : cases) {
        auto image = loadTga(rleTrueColour(2, 1, c.packets));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(rowAt(*image, 0), (Bytes{3, 2, 1, 3, 2, 1})) << c.name;
    }
}

TEST(TgaRle, DataEndingBeforeTheLastPixelFails) {
    struct Case { const char* name; Bytes packets; };
    const Case cases[] = {
        {"no packet after the first row", {0x81, 1, 2, 3}},
        {"run packet without its value", {0x81, 1, 2, 3, 0x81, 1, 2}},
        {"raw packet cut short", {0x81, 1, 2, 3, 0x01, 1, 2, 3, 4, 5}},
        {"packet header only", {0x81, 1, 2, 3, 0x81}},
    };
    for (const Case& c : cases) {
        // The first packet fills the two pixels of row 0, so each case fails on what follows it.
        // The raw packet of 2, for instance, needs 6 bytes and has 5.
        const TgaFile file = rleTrueColour(2, 2, c.packets);
        EXPECT_EQ(loadTga(file), nullptr) << c.name;
        EXPECT_EQ(fixture::tgaRefusal(file), ImageRefusal::truncatedData) << c.name;
    }
}

// 16-bit pixels are little-endian with five bits a channel: 0x00, 0x7C is 0x7C00, full red.
// Colour-mapped packets carry indices, so index 1 picks the entry 4, 5, 6, which comes back as 6,
// 5, 4.
TEST(TgaRle, EveryPixelFormatDecodesInPackets) {
    struct Case { const char* name; int type; int depth; Bytes colourMap; int entrySize; Bytes packets; Bytes row; };
    const Case cases[] = {
        {"grey", 11, 8, {}, 0, {0x81, 77, 0x00, 200}, {77, 77, 77, 77, 77, 77, 200, 200, 200}},
        {"colour-mapped", 9, 8, {1, 2, 3, 4, 5, 6}, 24, {0x01, 1, 0, 0x80, 1},
         {6, 5, 4, 3, 2, 1, 6, 5, 4}},
        {"16-bit", 10, 16, {}, 0, {0x81, 0x00, 0x7C, 0x00, 0x1F, 0x00}, {255, 0, 0, 255, 0, 0, 0, 0, 255}},
        {"32-bit", 10, 32, {}, 0, {0x82, 1, 2, 3, 4}, {3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4}},
    };
    for (const Case& c : cases) {
        TgaFile file;
        file.imageType = c.type;
        file.pixelDepth = c.depth;
        file.colourMapType = c.colourMap.empty() ? 0 : 1;
        file.colourMap = c.colourMap;
        file.entrySize = c.entrySize;
        file.width = 3;
        file.pixels = c.packets;
        auto image = loadTga(file);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(rowAt(*image, 0), c.row) << c.name;
    }
}

TEST(TgaRle, LongPacketStreamsFillLargeImages) {
    // 300 x 200 grey: rows of 300 pixels take packets of 128, 128 and 44 that cross nothing,
    // and one extra packet shifts every boundary after it.
    TgaFile file;
    file.imageType = 11;
    file.pixelDepth = 8;
    file.width = 300;
    file.height = 200;
    fixture::append(file.pixels, {0x80, 9}); // one pixel
    // The remaining 59999 pixels make 468 packets of 128 and a last one of 95.
    int left = 300 * 200 - 1;
    for (int value = 0; left > 0; ++value) {
        const int count = std::min(left, 128);
        fixture::append(file.pixels, {0x80 | (count - 1), value & 0xFF});
        left -= count;
    }
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(fixture::pixelAt(*image, 0, 0), (Bytes{9, 9, 9}));
    EXPECT_EQ(fixture::pixelAt(*image, 1, 0), (Bytes{0, 0, 0}));
    EXPECT_EQ(fixture::pixelAt(*image, 129, 0), (Bytes{1, 1, 1}));
    // Pixel 300 (row 1, column 0) is the 300th after the first: in packet (299 / 128) = 2.
    EXPECT_EQ(fixture::pixelAt(*image, 0, 1), (Bytes{2, 2, 2}));
    // The last pixel is in packet 59998 / 128 = 468, whose value was cut to its low byte, 212.
    EXPECT_EQ(fixture::pixelAt(*image, 299, 199), (Bytes{uint8_t((300 * 200 - 2) / 128), uint8_t((300 * 200 - 2) / 128), uint8_t((300 * 200 - 2) / 128)}));
}

} // namespace
