// The fast PNG path holds at most the image, the filtered rows and the image data at once (the
// joined image data lives in the image's own buffer while it is inflated), under the counting
// allocator; the libpng path is the comparison.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "files/FileData.h"
#include "loaders/PngLoader.h"
#include "loaders/internal/PngFastDecoder.h"
#include "support/CountingAllocator.h"
#include "support/FixtureBytes.h"
#include "support/PngTestCodec.h"
#include "support/TestPictures.h"
#include "texture/Texture.h"

namespace {

// libdeflate's decompressor, the palette's index rows, the zero prior row and the bookkeeping.
constexpr size_t kWorkingBytes = size_t(256) << 10;

struct Case {
    int colorType;
    int components;
    int pixelBytes;
};

#if defined(SHADOWKIT_COUNTING_ALLOCATOR)
// The counting allocator's figures over one decode through the loader (which must succeed).
countingallocator::Figures figuresOfDecoding(const std::vector<uint8_t>& bytes) {
    std::unique_ptr<FileData> file = fixture::fileOf(bytes, bytes.size());
    PngLoader loader;
    countingallocator::reset();
    DecodeResult decoded = loader.decode(file.get());
    const countingallocator::Figures figures = countingallocator::figures();
    EXPECT_NE(decoded.image, nullptr);
    return figures;
}
#endif

TEST(PngFastPathMemory, PeakIsImageFilteredRowsAndImageDataAtMost) {
#if !defined(SHADOWKIT_COUNTING_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's allocator replaces the counting one";
#else
    constexpr uint32_t kSize = 1024;
    for (const Case& c : {Case{PNG_COLOR_TYPE_GRAY, 1, 1}, Case{PNG_COLOR_TYPE_RGB, 3, 3},
                          Case{PNG_COLOR_TYPE_PALETTE, 3, 1}, Case{PNG_COLOR_TYPE_RGB_ALPHA, 4, 4}}) {
        const std::vector<uint8_t> picture = loadertest::pictureSamples(kSize, kSize, c.pixelBytes, 3);
        pngtest::Extras extras;
        if (c.colorType == PNG_COLOR_TYPE_PALETTE)
            for (int i = 0; i < 256; ++i) extras.palette.push_back({uint8_t(i), uint8_t(i / 2), uint8_t(255 - i)});
        const std::vector<uint8_t> bytes = pngtest::encode({c.colorType, 8, false}, kSize, kSize,
                                                           std::vector<uint16_t>(picture.begin(), picture.end()), extras);
        ASSERT_NE(decodePngFast(bytes.data(), bytes.size()), nullptr) << c.colorType;
        const countingallocator::Figures used = figuresOfDecoding(bytes);

        const size_t image = size_t(kSize) * kSize * c.components;
        const size_t filtered = size_t(kSize) * (1 + size_t(kSize) * c.pixelBytes);
        EXPECT_LE(used.peakHeldGrowth, image + filtered + kWorkingBytes) << c.colorType;
        EXPECT_LE(used.largestRequest, std::max(image, filtered)) << c.colorType;
    }
#endif
}

// Streamed through ISA-L, no whole filtered rows are held: the peak is the image, the ring of rows
// (at most 128 KiB here), ISA-L's state and the bookkeeping.
TEST(PngFastPathMemory, StreamedPeakIsTheImageAndARingOfRows) {
#if !defined(SHADOWKIT_COUNTING_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's allocator replaces the counting one";
#else
    constexpr uint32_t kSize = 1024;
    for (const Case& c : {Case{PNG_COLOR_TYPE_RGB, 3, 3}, Case{PNG_COLOR_TYPE_RGB_ALPHA, 4, 4}}) {
        const std::vector<uint8_t> picture = loadertest::pictureSamples(kSize, kSize, c.pixelBytes, 3);
        const std::vector<uint8_t> bytes = pngtest::encode({c.colorType, 8, false}, kSize, kSize,
                                                           std::vector<uint16_t>(picture.begin(), picture.end()));
        PngInflater used = PngInflater::none;
        ASSERT_NE(decodePngFast(bytes.data(), bytes.size(), {}, &used), nullptr) << c.colorType;
        ASSERT_EQ(used, PngInflater::isal) << c.colorType;
        const countingallocator::Figures figures = figuresOfDecoding(bytes);

        const size_t image = size_t(kSize) * kSize * c.components;
        EXPECT_LE(figures.peakHeldGrowth, image + (size_t(128) << 10) + kWorkingBytes) << c.colorType;
        EXPECT_LE(figures.largestRequest, image) << c.colorType;
    }
#endif
}

} // namespace
