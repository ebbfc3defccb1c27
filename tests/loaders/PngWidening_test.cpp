// Low bit depths and palettes widen on output: the image, not only the stored bits, is held to
// what the file's size can make, while real images of those kinds keep loading.

#include "loaders/PngLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <zlib.h>

#include "LoaderTestKit.h"
#include "support/PngTestCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A PNG of packed rows (filter type 0) deflated at the given zlib level; row(y, bytes) fills the
// packed samples of row y.
template <class RowMaker>
Bytes packedFile(uint32_t width, uint32_t height, int bitDepth, int colorType, RowMaker row, int level = 9) {
    const size_t rowBytes = (size_t(width) * pngtest::channelsOf(colorType) * bitDepth + 7) / 8;
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, level), Z_OK);
    Bytes compressed;
    Bytes line(rowBytes + 1);
    uint8_t out[1 << 16];
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        if (!last) {
            std::fill(line.begin(), line.end(), 0);
            row(y, line.data() + 1);
        }
        stream.next_in = line.data();
        stream.avail_in = last ? 0 : uInt(line.size());
        int result = Z_OK;
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), out, out + (sizeof out - stream.avail_out));
        } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    Bytes file = pngtest::signature();
    const auto add = [&file](const Bytes& chunk) { file.insert(file.end(), chunk.begin(), chunk.end()); };
    add(pngtest::makeChunk("IHDR", pngtest::ihdrData(width, height, bitDepth, colorType)));
    if (colorType == PNG_COLOR_TYPE_PALETTE) add(pngtest::makeChunk("PLTE", {255, 255, 255, 0, 0, 0}));
    add(pngtest::makeChunk("IDAT", compressed));
    add(pngtest::makeChunk("IEND", {}));
    return file;
}

DecodeResult decodePng(const Bytes& bytes) {
    PngLoader loader;
    const std::unique_ptr<FileData> file = loadertest::fileFrom(bytes);
    return loader.decode(file.get());
}

// 16000 x 16000 1-bit palette indices, all zero: 31 KB that would become a 768 MB image.
TEST(PngWidening, OneBitPaletteBombIsRefusedBeforeTheImage) {
    const Bytes file = packedFile(16000, 16000, 1, PNG_COLOR_TYPE_PALETTE, [](uint32_t, uint8_t*) {});
    ASSERT_LE(file.size(), size_t(64) << 10);
    const DecodeResult result = decodePng(file);
    EXPECT_EQ(result.image, nullptr);
    EXPECT_EQ(result.refusal, ImageRefusal::dataTooShort);
}

TEST(PngWidening, SmallFilesNeverMakeImagesBeyondAQuarterGigabyte) {
    // The widest output per stored bit at each depth, files of up to 64 KiB: grey and palettes.
    struct Case { uint32_t side; int bitDepth; int colorType; };
    const Case cases[] = {{9300, 1, PNG_COLOR_TYPE_PALETTE}, {16000, 2, PNG_COLOR_TYPE_PALETTE},
                          {11000, 4, PNG_COLOR_TYPE_PALETTE}, {16000, 1, PNG_COLOR_TYPE_GRAY}};
    for (const Case& c : cases) {
        const Bytes file = packedFile(c.side, c.side, c.bitDepth, c.colorType, [](uint32_t, uint8_t*) {});
        ASSERT_LE(file.size(), size_t(64) << 10) << c.side;
        const uint64_t components = c.colorType == PNG_COLOR_TYPE_PALETTE ? 3 : 1;
        const DecodeResult result = decodePng(file);
        if (result.image) {
            EXPECT_LE(uint64_t(c.side) * c.side * components, uint64_t(256) << 20)
                << c.side << " at " << c.bitDepth << " bits";
        } else {
            EXPECT_EQ(result.refusal, ImageRefusal::dataTooShort) << c.side << " at " << c.bitDepth << " bits";
        }
    }
}

// Real kinds of 1-bit image: a blank scanned A4 page at 300 dpi, a page of scattered marks
// and a two-colour drawing; each loads with its pixels.
TEST(PngWidening, RealOneBitImagesStillLoad) {
    struct Case {
        const char* name;
        uint32_t width, height;
        int colorType;
        uint32_t marksPerRow;
    };
    const Case cases[] = {
        {"blank A4 page, palette", 2480, 3508, PNG_COLOR_TYPE_PALETTE, 0},
        {"blank A4 page, grey", 2480, 3508, PNG_COLOR_TYPE_GRAY, 0},
        {"page of marks, palette", 2480, 3508, PNG_COLOR_TYPE_PALETTE, 40},
        {"drawing of 4096 x 4096, palette", 4096, 4096, PNG_COLOR_TYPE_PALETTE, 200},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        std::uniform_int_distribution<uint32_t> column(0, c.width - 1);
        const Bytes file = packedFile(c.width, c.height, 1, c.colorType, [&](uint32_t, uint8_t* row) {
            for (uint32_t i = 0; i < c.marksPerRow; ++i) {
                const uint32_t x = column(random);
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }, c.marksPerRow == 0 ? Z_BEST_COMPRESSION : Z_BEST_SPEED); // blank pages at their smallest
        const DecodeResult result = decodePng(file);
        ASSERT_NE(result.image, nullptr) << c.name << ": " << refusalText(result.refusal) << ", "
                                         << file.size() << " bytes";
        EXPECT_EQ(result.image->getWidth(), int32_t(c.width)) << c.name;
        EXPECT_EQ(result.image->getHeight(), int32_t(c.height)) << c.name;
    }
}

} // namespace
