/*
 * Feeds hand-written RLE8 and RLE4 streams to BmpLoader and checks the decoded rows. Tables of
 * cases pair each stream with the indices expected per row, or list streams that stop before their
 * end-of-bitmap command and must be refused as truncated. rleFile wraps a stream in a BMP whose
 * palette is a grey ramp, and indicesOf turns decoded pixels back into indices, so the two must
 * agree on that palette. The last tests cover unwritten rows, very long runs and the memory a
 * sparse image makes resident.
 */
#include <gtest/gtest.h>

#include "LoaderTestKit.h"
#include "loaders/BmpLoader.h"
#include "support/AddressSanitizer.h"
#include "support/BmpFixture.h"

using fixture::BmpFile;
using fixture::Bytes;
using fixture::rgb;
using fixture::rowAt;

namespace {

// Entry i of the test palette is the grey i, so a row reads as its indices.
BmpFile rleFile(int bits, int32_t width, int32_t height, Bytes stream) {
    BmpFile file;
    file.width = width;
    file.height = height;
    file.bitsPerPixel = bits;
    // Compression 1 is RLE8 and 2 is RLE4, so bits has to be 8 or 4 here.
    file.compression = bits == 8 ? 1 : 2;
    // A full table of 256 or 16 entries, so any index a stream can hold finds its own grey instead
    // of bytes of the stream.
    for (uint32_t i = 0; i < (1u << bits); ++i) file.palette.push_back(i * 0x010101);
    file.pixels = std::move(stream);
    return file;
}

std::unique_ptr<Texture> loadBmp(const BmpFile& file) {
    BmpLoader loader;
    return fixture::load(loader, file.bytes());
}

// The palette indices of an image row, assuming the grey palette above.
Bytes indicesOf(const Texture& image, int row) {
    Bytes indices;
    const Bytes pixels = rowAt(image, row);
    // Grey pixels have three equal components, so the first of each three is the index. Images
    // with another component count would be misread, which is why the decoding test checks for 3
    // first.
    for (size_t i = 0; i < pixels.size(); i += 3) indices.push_back(pixels[i]);
    return indices;
}

// Shared by both tables; the failing streams leave rows empty because no image is expected.
struct RleCase {
    const char* name;
    int bits;
    int32_t width;
    int32_t height;
    Bytes stream;
    std::vector<Bytes> rows; // expected indices of image rows 0, 1, ...
};

// A non-zero first byte is a run length. After a zero, 0 ends the line, 1 ends the bitmap, 2 is a
// delta (right, then up) and 3 or more starts an absolute run, padded to an even number of bytes.
// In "delta up" the run of one 5 leaves the column at 1, and the delta 0, 2 moves to row 2, so the
// 6 lands at column 1 there. Skipped pixels are 0.
const RleCase kDecodes[] = {
    // The end of bitmap keeps the row in progress: common encoders end the last row that way.
    {"run, end of line, run, end of bitmap", 8, 4, 2, {2, 7, 0, 0, 4, 3, 0, 1}, {{7, 7, 0, 0}, {3, 3, 3, 3}}},
    {"end of line then end of bitmap", 8, 2, 2, {2, 9, 0, 0, 0, 1}, {{9, 9}, {0, 0}}},
    {"absolute run of odd length has one padding byte", 8, 5, 1, {0, 3, 1, 2, 3, 0, 2, 9, 0, 1},
     {{1, 2, 3, 9, 9}}},
    {"absolute run of even length has none", 8, 5, 1, {0, 4, 1, 2, 3, 4, 1, 9, 0, 1}, {{1, 2, 3, 4, 9}}},
    {"run past the width stores only the pixels inside", 8, 3, 2, {5, 4, 0, 0, 1, 6, 0, 1},
     {{4, 4, 4}, {6, 0, 0}}},
    {"absolute run past the width", 8, 2, 1, {0, 3, 1, 2, 3, 0, 0, 1}, {{1, 2}}},
    {"delta right keeps the pixels of the row", 8, 6, 1, {1, 5, 0, 2, 3, 0, 2, 6, 0, 1},
     {{5, 0, 0, 0, 6, 6}}},
    {"delta up stores the row and continues rows further up", 8, 3, 4, {1, 5, 0, 2, 0, 2, 1, 6, 0, 1},
     {{5, 0, 0}, {0, 0, 0}, {0, 6, 0}, {0, 0, 0}}},
    {"delta up and right", 8, 3, 2, {1, 5, 0, 2, 1, 1, 1, 6, 0, 1}, {{5, 0, 0}, {0, 0, 6}}},
    {"rows above the height are ignored", 8, 1, 1, {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 1}, {{1}}},
    {"deltas far beyond the image", 8, 1, 1, {1, 4, 0, 2, 255, 255, 0, 2, 255, 255, 1, 2, 0, 1}, {{4}}},
    {"RLE4 run alternates high and low indices", 4, 5, 1, {5, 0x12, 0, 1}, {{1, 2, 1, 2, 1}}},
    {"RLE4 absolute run of 3 takes 2 bytes and no padding", 4, 5, 1, {0, 3, 0x12, 0x3F, 2, 0x44, 0, 1},
     {{1, 2, 3, 4, 4}}},
    {"RLE4 absolute run of 5 takes 3 bytes and one padding byte", 4, 6, 1,
     {0, 5, 0x12, 0x34, 0x5F, 0xEE, 1, 0x66, 0, 1}, {{1, 2, 3, 4, 5, 6}}},
    {"RLE4 absolute run of 4 takes 2 bytes", 4, 5, 1, {0, 4, 0x12, 0x34, 1, 0x77, 0, 1}, {{1, 2, 3, 4, 7}}},
    {"RLE4 two rows", 4, 2, 2, {2, 0x12, 0, 0, 2, 0x34, 0, 1}, {{1, 2}, {3, 4}}},
};

TEST(BmpRle, DecodesEveryCommand) {
    for (const RleCase& c : kDecodes) {
        auto image = loadBmp(rleFile(c.bits, c.width, c.height, c.stream));
        ASSERT_NE(image, nullptr) << c.name;
        ASSERT_EQ(image->getNumComponents(), 3) << c.name;
        for (size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(indicesOf(*image, int(row)), c.rows[row]) << c.name << ", row " << row;
    }
}

TEST(BmpRle, UsesTheColourTable) {
    BmpFile file = rleFile(8, 2, 1, {1, 1, 1, 2, 0, 1});
    // In greys a swap of red and blue would go unnoticed; these two colours have three different
    // components each.
    file.palette[1] = 0x123456;
    file.palette[2] = 0xABCDEF;
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    Bytes expected = rgb(0x123456);
    fixture::append(expected, rgb(0xABCDEF));
    EXPECT_EQ(rowAt(*image, 0), expected);
}

// All of these streams hold at least one byte, so the expected reason is truncated data, not data
// too short. Filling the image is not enough: in the last case the only row is complete, yet the
// end of bitmap is missing.
const RleCase kFailures[] = {
    {"no end of bitmap", 8, 4, 2, {2, 7, 0, 0, 4, 3, 0, 0}, {}},
    {"a lone count byte", 8, 1, 1, {1}, {}},
    {"an escape without its code", 8, 1, 1, {1, 1, 0}, {}},
    {"a delta without its offsets", 8, 1, 1, {0, 2}, {}},
    {"a delta without its row offset", 8, 1, 1, {0, 2, 1}, {}},
    {"an absolute run cut short", 8, 4, 1, {0, 4, 1, 2, 3}, {}},
    {"an absolute run without its padding byte", 8, 4, 1, {0, 3, 1, 2, 3}, {}},
    {"an RLE4 absolute run cut short", 4, 4, 1, {0, 5, 0x12, 0x34}, {}},
    {"an RLE4 absolute run without its padding byte", 4, 6, 1, {0, 5, 0x12, 0x34, 0x50}, {}},
    {"data after the last row but no end of bitmap", 8, 1, 1, {1, 1, 0, 0, 1, 1}, {}},
};

TEST(BmpRle, DataEndingBeforeTheEndOfBitmapFails) {
    BmpLoader loader;
    for (const RleCase& c : kFailures) {
        const BmpFile file = rleFile(c.bits, c.width, c.height, c.stream);
        EXPECT_EQ(loadBmp(file), nullptr) << c.name;
        EXPECT_EQ(fixture::refusalOf(loader, file.bytes()), ImageRefusal::truncatedData) << c.name;
    }
}

TEST(BmpRle, RowsTheStreamNeverWritesAreBlack) {
    // The stream is just the end of bitmap, so no pixel is written at all. With entry 0 white,
    // filling by index 0 would give 255s instead of the six zero bytes per row.
    BmpFile file = rleFile(8, 2, 3, {0, 1});
    file.palette[0] = 0xFFFFFF; // index 0 is not what unwritten pixels take
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(rowAt(*image, row), Bytes(6, 0)) << "row " << row;
}

TEST(BmpRle, LongStreamsOfWideRunsStayInBounds) {
    // 40000 runs of 255 pixels on one row: the column must neither overflow nor write outside.
    Bytes stream;
    // The column would reach 40000 * 255 = 10,200,000 in an image 3 pixels wide.
    for (int i = 0; i < 40000; ++i) fixture::append(stream, {255, 1});
    // The end of line must bring the column back to 0, so that the single 2 is stored at the start
    // of row 1.
    fixture::append(stream, {0, 0, 1, 2, 0, 1});
    auto image = loadBmp(rleFile(8, 3, 2, stream));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(indicesOf(*image, 0), (Bytes{1, 1, 1}));
    EXPECT_EQ(indicesOf(*image, 1), (Bytes{2, 0, 0}));
}

// 64 KiB of stream announcing 16384 x 16384 (805 MB of pixels) with one short run per row: only
// the pages the runs write may become resident, not the whole image in 2 MiB pages.
TEST(BmpRle, SparseStreamMakesOnlyItsRowsResident) {
#if SHADOWKIT_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator and shadow memory change the resident figures";
#else
    constexpr int kSide = 16384;
    Bytes stream;
    // Four bytes per row: two pixels of index 1, then an end of line. A decoded row is 16384 * 3 =
    // 48 KiB, or twelve 4 KiB pages, of which the run touches the start.
    for (int row = 0; row < kSide; ++row) fixture::append(stream, {2, 1, 0, 0});
    fixture::append(stream, {0, 1});
    const Bytes bytes = rleFile(8, kSide, kSide, stream).bytes();
    // The stream is 65538 bytes, and headers and palette add 1078, so the input itself hardly
    // counts towards the growth measured below.
    ASSERT_LT(bytes.size(), size_t(80) << 10);
    const loadertest::ChildCost cost = loadertest::costInChild([&bytes] {
        BmpLoader loader;
        std::unique_ptr<Texture> image = fixture::load(loader, bytes);
        // Requires a decoded image whose first byte is the grey 1, so a refusal, which would also
        // use little memory, cannot pass.
        return image != nullptr && image->getData()[0] == 1 ? 1 : 0;
    });
    ASSERT_TRUE(cost.ran);
    EXPECT_EQ(cost.result, 1);
    // One 4 KiB page per row is 64 MiB; the whole image would be 805 MB.
    EXPECT_LT(cost.residentGrowth, uint64_t(150) << 20) << cost.residentGrowth / (1 << 20) << " MiB";
#endif
}

} // namespace
