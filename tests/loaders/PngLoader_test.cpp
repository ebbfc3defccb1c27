/*
 * Encodes known samples as PNG files in memory, loads them with PngLoader and compares the
 * texture's size, component count, format and bytes with an expectation worked out from the same
 * samples. The parameterised suite does this for each colour type and bit depth, plain and
 * interlaced: randomPicture makes the samples and expectedImage applies the loader's rules to
 * them. Those rules are bottom row first, palette entries expanded to RGB, and one component for
 * grey, or for the alpha alone when grey has alpha. The single tests below write their expected
 * bytes by hand or check how loads affect each other and how far a file may be compressed.
 */
#include "loaders/PngLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "LoaderTestKit.h"
#include "support/PngTestCodec.h"

namespace {

using loadertest::imageRow;
using loadertest::loadWith;
using pngtest::Format;

// OpenGL's values for GL_ALPHA, GL_RGB and GL_RGBA. One-component images are expected to carry the
// alpha format even when they come from a plain grey file.
constexpr int32_t kGlAlpha = 0x1906;
constexpr int32_t kGlRgb = 0x1907;
constexpr int32_t kGlRgba = 0x1908;

struct Picture {
    uint32_t width;
    uint32_t height;
    std::vector<uint16_t> samples; // top-down, as the file stores them
    pngtest::Extras extras;
};

// The low eight bits are dropped because the lowest bits of such a generator repeat quickly (bit 0
// just alternates), and the caller's modulo by a power of two would use exactly those. The 24 bits
// left are enough for 16-bit samples.
uint32_t nextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

Picture randomPicture(const Format& format, uint32_t width, uint32_t height) {
    Picture picture{width, height, {}, {}};
    uint32_t state = uint32_t(format.colorType * 100 + format.bitDepth + (format.interlaced ? 7 : 0));
    const uint32_t levels = 1u << format.bitDepth;
    if (format.colorType == PNG_COLOR_TYPE_PALETTE) {
        // Every index the depth can express gets an entry, so the random samples below cannot
        // point past the palette.
        for (uint32_t i = 0; i < levels; ++i)
            picture.extras.palette.push_back(
                {uint8_t(nextRandom(state)), uint8_t(nextRandom(state)), uint8_t(nextRandom(state))});
    }
    picture.samples.resize(size_t(width) * height * pngtest::channelsOf(format.colorType));
    for (uint16_t& sample : picture.samples) sample = uint16_t(nextRandom(state) % levels);
    return picture;
}

// What the loader must make of one file sample: one byte, grey widened to 0-255, 16 bits cut to 8.
uint8_t expectedByte(const Format& format, uint16_t sample) {
    // Drops the low byte without rounding: 0x12FF becomes 0x12.
    if (format.bitDepth == 16) return uint8_t(sample >> 8);
    // The division is exact, since 1, 3 and 15 all divide 255: at 2 bits the samples 0 to 3 become
    // 0, 85, 170 and 255.
    if (format.bitDepth < 8) return uint8_t(sample * 255 / ((1 << format.bitDepth) - 1));
    return uint8_t(sample);
}

// The expected image of a picture, bottom row first, in the loader's components.
std::vector<uint8_t> expectedImage(const Format& format, const Picture& picture, int& components) {
    const int channels = pngtest::channelsOf(format.colorType);
    components = format.colorType == PNG_COLOR_TYPE_RGB || format.colorType == PNG_COLOR_TYPE_PALETTE ? 3
                 : format.colorType == PNG_COLOR_TYPE_RGB_ALPHA                                     ? 4
                                                                                                    : 1;
    std::vector<uint8_t> image;
    for (uint32_t row = 0; row < picture.height; ++row) {
        // With 11 rows, image row 0 comes from file row 10.
        const uint32_t fileRow = picture.height - 1 - row;
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint16_t* sample = &picture.samples[(size_t(fileRow) * picture.width + x) * channels];
            switch (format.colorType) {
            case PNG_COLOR_TYPE_PALETTE: {
                // The index is not checked here, so a picture with indices past its palette must
                // not be passed in.
                const png_color& entry = picture.extras.palette[sample[0]];
                image.insert(image.end(), {entry.red, entry.green, entry.blue});
                break;
            }
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                image.push_back(expectedByte(format, sample[1]));
                break;
            default:
                for (int c = 0; c < channels; ++c) image.push_back(expectedByte(format, sample[c]));
            }
        }
    }
    return image;
}

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores,
// such as Type2Depth16Interlaced.
std::string formatName(const Format& format) {
    return "Type" + std::to_string(format.colorType) + "Depth" + std::to_string(format.bitDepth) +
           (format.interlaced ? "Interlaced" : "");
}

// The fifteen pairs of colour type and depth that PNG allows, each plain and interlaced: 30
// formats.
std::vector<Format> everyFormat() {
    const std::vector<std::pair<int, std::vector<int>>> depths = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},   {PNG_COLOR_TYPE_RGB, {8, 16}},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},    {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}}};
    std::vector<Format> formats;
    for (const auto& [colorType, bitDepths] : depths)
        for (int bitDepth : bitDepths)
            for (bool interlaced : {false, true}) formats.push_back({colorType, bitDepth, interlaced});
    return formats;
}

class PngFormat : public testing::TestWithParam<Format> {};

TEST_P(PngFormat, DecodesEverySampleBottomRowFirst) {
    const Format format = GetParam();
    // Odd sizes leave Adam7 passes partly empty and packed rows with spare bits; widths 4, 5 and 8
    // end palette rows just at, and just past, a step of four pixels.
    for (const auto& [width, height] :
         std::vector<std::pair<uint32_t, uint32_t>>{{13, 11}, {1, 1}, {3, 9}, {4, 2}, {5, 3}, {8, 2}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Picture picture = randomPicture(format, width, height);
        const std::vector<uint8_t> file = pngtest::encode(format, width, height, picture.samples, picture.extras);
        int components = 0;
        const std::vector<uint8_t> expected = expectedImage(format, picture, components);

        PngLoader loader;
        std::unique_ptr<Texture> image = loadWith(loader, file);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->getWidth(), int32_t(width));
        ASSERT_EQ(image->getHeight(), int32_t(height));
        ASSERT_EQ(image->getNumComponents(), components);
        EXPECT_EQ(image->getFormat(), components == 1 ? kGlAlpha : components == 3 ? kGlRgb : kGlRgba);
        // Reads expected.size() bytes from the image; the assertions on size and components above
        // end the test first if it holds a different amount.
        const std::vector<uint8_t> actual(image->getData(), image->getData() + expected.size());
        EXPECT_EQ(actual, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypesAndDepths, PngFormat, testing::ValuesIn(everyFormat()),
                         [](const testing::TestParamInfo<Format>& info) { return formatName(info.param); });

TEST(PngLoader, FirstFileRowBecomesTheLastImageRow) {
    // Twelve distinct values, so swapped pixels or channels would show as well as unflipped rows.
    const std::vector<uint16_t> samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> file = pngtest::encode({PNG_COLOR_TYPE_RGB, 8, false}, 2, 2, samples);
    PngLoader loader;
    std::unique_ptr<Texture> image = loadWith(loader, file);
    ASSERT_NE(image, nullptr);
    const std::vector<uint8_t> bytes(image->getData(), image->getData() + 12);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
}

TEST(PngLoader, PaletteTransparencyAddsNoAlpha) {
    pngtest::Extras extras;
    extras.palette = {{10, 20, 30}, {40, 50, 60}};
    // Entry 0 is fully transparent, yet its colour must still come out as 10, 20, 30.
    extras.paletteAlpha = {0, 128};
    const std::vector<uint8_t> file =
        pngtest::encode({PNG_COLOR_TYPE_PALETTE, 8, false}, 2, 1, {1, 0}, extras);
    PngLoader loader;
    std::unique_ptr<Texture> image = loadWith(loader, file);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getNumComponents(), 3);
    const std::vector<uint8_t> bytes(image->getData(), image->getData() + 6);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{40, 50, 60, 10, 20, 30}));
}

TEST(PngLoader, IndexPastThePaletteIsBlack) {
    pngtest::Extras extras;
    extras.palette = {{10, 20, 30}, {40, 50, 60}};
    extras.allowBadIndices = true;
    // Indices 2 and 3 fit in 2 bits but lie past the two entries.
    const std::vector<uint8_t> file =
        pngtest::encode({PNG_COLOR_TYPE_PALETTE, 2, false}, 4, 1, {0, 1, 2, 3}, extras);
    PngLoader loader;
    testing::internal::CaptureStderr();
    std::unique_ptr<Texture> image = loadWith(loader, file);
    // Ends the capture and drops the text. It comes before the assertion because an early return
    // would leave the capture open, and GoogleTest allows only one at a time.
    testing::internal::GetCapturedStderr();
    ASSERT_NE(image, nullptr);
    const std::vector<uint8_t> bytes(image->getData(), image->getData() + 12);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 0, 0, 0, 0, 0, 0}));
}

TEST(PngLoader, SuccessiveLoadsWithOneLoaderAreIndependent) {
    const Format rgba{PNG_COLOR_TYPE_RGB_ALPHA, 8, true};
    const Format grey{PNG_COLOR_TYPE_GRAY, 4, false};
    const Picture first = randomPicture(rgba, 9, 5);
    const Picture second = randomPicture(grey, 6, 7);
    const std::vector<uint8_t> firstFile = pngtest::encode(rgba, 9, 5, first.samples);
    const std::vector<uint8_t> secondFile = pngtest::encode(grey, 6, 7, second.samples);
    int components = 0;
    PngLoader loader;
    for (int round = 0; round < 2; ++round) {
        // This image is compared only after a failed load and another good one, so a loader that
        // reused its memory would be caught. The second round starts from whatever state the grey
        // load left.
        std::unique_ptr<Texture> a = loadWith(loader, firstFile);
        EXPECT_EQ(loadWith(loader, {1, 2, 3}), nullptr);
        std::unique_ptr<Texture> b = loadWith(loader, secondFile);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(a->getData(), a->getData() + 9 * 5 * 4), expectedImage(rgba, first, components));
        EXPECT_EQ(std::vector<uint8_t>(b->getData(), b->getData() + 6 * 7), expectedImage(grey, second, components));
    }
}

// A file that compresses about as far as deflate can still passes the check that the data
// could hold the image.
TEST(PngLoader, MaximallyCompressedFileLoads) {
    const uint32_t width = 4000, height = 4000;
    pngtest::Extras extras;
    extras.filterNone = true;
    extras.compressionLevel = 9;
    const std::vector<uint8_t> file = pngtest::encode({PNG_COLOR_TYPE_GRAY, 8, false}, width, height,
                                                      std::vector<uint16_t>(size_t(width) * height, 0), extras);
    // Confirms the premise: the file must stay under 16,000 bytes for 16,000,000 pixels, close to
    // deflate's limit of about 1032 to 1.
    ASSERT_LT(file.size() * 1000, size_t(width) * height);
    PngLoader loader;
    std::unique_ptr<Texture> image = loadWith(loader, file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), int32_t(width));
}

} // namespace
