// DdsLoader::load on the uncompressed layouts: byte orders, single channels, 16-bit masks,
// row pitch and the depth flag.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "loaders/DdsLoader.h"
#include "support/DdsTestFile.h"
#include "support/RefusalPrinting.h"

using namespace ddstest;

namespace {

using Bytes = std::vector<uint8_t>;

// Checks how uncompressed DDS pixels become the image buffer. Small helpers copy a base header and
// change one aspect of it, and a table pairs such headers with stored bytes and the expected
// pixels, or with 0 components for a refusal. One parameterised test runs every row of that table
// through load(). The separate tests below it cut files at each length to find where loading
// starts to succeed, and try a pitch so large that a second row lies far outside the file.
Header withPitch(Header header, uint32_t pitch) {
    header.flags |= kFlagPitch;
    header.pitch = pitch;
    return header;
}

// The flag and the value go in together. The rows that use it, with depths 3 and 9, still expect
// an image of depth 1.
Header withDepth(Header header, uint32_t depth) {
    header.flags |= kFlagDepth;
    header.depth = depth;
    return header;
}

// The value of components picks the branch of the test as well as the expected count. For an
// accepted row, pixels must hold width * height * components bytes, without row padding.
struct PixelCase {
    const char* name;
    Header header;
    Bytes stored;   // the data after the header
    int32_t components; // 0: refused
    Bytes pixels;   // the image buffer, row 0 first
};

void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }

class DdsPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(DdsPixels, DecodesTheStoredRows) {
    const PixelCase& c = GetParam();
    auto image = load(ddsBytes(c.header, c.stored));
    if (c.components == 0) {
        // Every refused row is a pixel layout that no reader fits.
        EXPECT_EQ(image, nullptr);
        DdsLoader loader;
        auto file = fileData(ddsBytes(c.header, c.stored));
        EXPECT_EQ(loader.decode(file.get()).refusal, ImageRefusal::unsupportedVariant);
        // Leaves before the checks below, which would dereference the null image.
        return;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isCompressed());
    EXPECT_EQ(image->getWidth(), int32_t(c.header.width));
    EXPECT_EQ(image->getHeight(), int32_t(c.header.height));
    EXPECT_EQ(image->getNumComponents(), c.components);
    EXPECT_EQ(TextureInspector::depth(*image), 1);
    // Guards the table itself: a pixel list typed too short would otherwise compare only the start
    // of the image and pass. For Bgr24PaddedRow it is 3 * 1 * 3 = 9.
    ASSERT_EQ(c.pixels.size(), size_t(c.header.width * c.header.height * c.components));
    EXPECT_EQ(imageBytes(*image, c.pixels.size()), c.pixels);
}

const Header kBgr24 = uncompressedHeader(3, 1, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0);
// A row has 9 bytes of pixels padded to 12, so the second row starts at byte 12 unless a usable
// pitch says otherwise.
const Header kBgr24x2 = uncompressedHeader(3, 2, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0);
// Masks apply to the pixel read as a little-endian number: red 0xFF0000 is the third stored byte,
// so 1, 2, 3, 4 decodes to 3, 2, 1, 4.
const Header kBgra32 =
    uncompressedHeader(2, 1, 32, kPfRgb | kPfAlphaPixels, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
const Header kBgrx32 = uncompressedHeader(2, 1, 32, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0);
const Header kRgb565 = uncompressedHeader(2, 1, 16, kPfRgb, 0xF800, 0x07E0, 0x001F, 0);
// With no mask set this layout is refused as it stands. The 8-bit rows that should load add a mask
// through masks().
const Header k8Bit = uncompressedHeader(3, 1, 8, kPfRgb, 0, 0, 0, 0);

Header masks(Header header, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    header.masks[0] = red;
    header.masks[1] = green;
    header.masks[2] = blue;
    header.masks[3] = alpha;
    return header;
}

// Replaces the pixel flags instead of adding to them, so a caller has to repeat kPfRgb to keep it.
// The alpha and luminance rows rely on it being dropped.
Header flags(Header header, uint32_t pixelFlags) {
    header.pixelFlags = pixelFlags;
    return header;
}

// 16-bit channels are scaled to 0..255 and rounded down. In Rgb565 the bytes 0x10, 0x84 form
// 0x8410: red 16 of 31 gives 131, green 32 of 63 gives 129, blue 16 of 31 gives 131. In
// Argb4444WithAlpha 0x1F48 splits into alpha 1, red 15, green 4, blue 8, giving 255, 68, 136, 17.
// A pitch counts only with its flag and when it covers the row: 9 and 16 are used for the 9-byte
// row, while 5 falls back to the padded 12.
INSTANTIATE_TEST_SUITE_P(Layouts, DdsPixels, ::testing::Values(
    // Rows padded to 4 bytes without the pitch flag; stored blue, green, red.
    PixelCase{"Bgr24PaddedRow", kBgr24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE}, 3,
              {3, 2, 1, 6, 5, 4, 9, 8, 7}},
    PixelCase{"Bgr24FirstStoredRowIsRowZero", kBgr24x2,
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0}, 3,
              {3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}},
    PixelCase{"PitchFlagUnpaddedRows", withPitch(kBgr24x2, 9),
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 3,
              {3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}},
    PixelCase{"PitchWiderThanPadding", withPitch(kBgr24x2, 16),
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0,
               11, 12, 13, 14, 15, 16, 17, 18, 19}, 3,
              {3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}},
    PixelCase{"PitchBelowTheRowIsIgnored", withPitch(kBgr24x2, 5),
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 3,
              {3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}},
    PixelCase{"PitchWithoutItsFlagIsIgnored", [] { Header h = kBgr24x2; h.pitch = 9; return h; }(),
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 3,
              {3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}},
    PixelCase{"Rgb24MasksSwapRedAndBlue", masks(kBgr24, 0xFF, 0xFF00, 0xFF0000, 0),
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    PixelCase{"Bgr24WithoutMasks", masks(kBgr24, 0, 0, 0, 0),
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, 3, {3, 2, 1, 6, 5, 4, 9, 8, 7}},
    PixelCase{"Bgra32", kBgra32, {1, 2, 3, 4, 5, 6, 7, 8}, 4, {3, 2, 1, 4, 7, 6, 5, 8}},
    PixelCase{"Rgba32", masks(kBgra32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000),
              {1, 2, 3, 4, 5, 6, 7, 8}, 4, {1, 2, 3, 4, 5, 6, 7, 8}},
    PixelCase{"Argb32", masks(kBgra32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF),
              {1, 2, 3, 4, 5, 6, 7, 8}, 4, {2, 3, 4, 1, 6, 7, 8, 5}},
    PixelCase{"Bgrx32DropsTheFourthByte", kBgrx32, {1, 2, 3, 4, 5, 6, 7, 8}, 3, {3, 2, 1, 7, 6, 5}},
    PixelCase{"Bgrx32WithoutMasks", masks(kBgrx32, 0, 0, 0, 0), {1, 2, 3, 4, 5, 6, 7, 8}, 3,
              {3, 2, 1, 7, 6, 5}},
    PixelCase{"Bits10x3MasksRefused", masks(kBgra32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000),
              {1, 2, 3, 4, 5, 6, 7, 8}, 0, {}},
    PixelCase{"TwoChannelsOnOneByteRefused", masks(kBgr24, 0xFF, 0xFF, 0xFF0000, 0),
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, 0, {}},
    PixelCase{"MaskOutsideThePixelRefused", masks(kBgr24, 0xFF000000, 0xFF00, 0xFF, 0),
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, 0, {}},
    PixelCase{"Red8", masks(k8Bit, 0xFF, 0, 0, 0), {10, 20, 30, 0}, 3,
              {10, 0, 0, 20, 0, 0, 30, 0, 0}},
    PixelCase{"Green8", masks(k8Bit, 0, 0xFF, 0, 0), {10, 20, 30, 0}, 3,
              {0, 10, 0, 0, 20, 0, 0, 30, 0}},
    PixelCase{"Blue8", masks(k8Bit, 0, 0, 0xFF, 0), {10, 20, 30, 0}, 3,
              {0, 0, 10, 0, 0, 20, 0, 0, 30}},
    PixelCase{"Alpha8OneComponent", flags(masks(k8Bit, 0, 0, 0, 0xFF), kPfAlpha),
              {10, 20, 30, 0}, 1, {10, 20, 30}},
    PixelCase{"Luminance8IsGrey", flags(masks(k8Bit, 0xFF, 0, 0, 0), kPfLuminance), {10, 20, 30, 0},
              3, {10, 10, 10, 20, 20, 20, 30, 30, 30}},
    PixelCase{"Red8WithFourCCFlagStillReadsPixels", flags(masks(k8Bit, 0xFF, 0, 0, 0), kPfFourCC),
              {10, 20, 30, 0}, 3, {10, 0, 0, 20, 0, 0, 30, 0, 0}},
    PixelCase{"Eight8BitsWithoutMaskRefused", k8Bit, {10, 20, 30, 0}, 0, {}},
    PixelCase{"Rgb565", kRgb565, {0xFF, 0xFF, 0x10, 0x84}, 3, {255, 255, 255, 131, 129, 131}},
    PixelCase{"Rgb565Primaries", uncompressedHeader(3, 1, 16, kPfRgb, 0xF800, 0x07E0, 0x001F, 0),
              {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0}, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255}},
    PixelCase{"Rgb565WithFourCCFlagStillReadsPixels", flags(kRgb565, kPfRgb | kPfFourCC),
              {0xFF, 0xFF, 0x10, 0x84}, 3, {255, 255, 255, 131, 129, 131}},
    PixelCase{"AlphaMaskUnusedWithoutAlphaFlag", masks(kRgb565, 0x7C00, 0x03E0, 0x001F, 0x8000),
              {0x00, 0xFC, 0x1F, 0x00}, 3, {255, 0, 0, 0, 0, 255}},
    PixelCase{"Argb1555WithAlpha", flags(masks(kRgb565, 0x7C00, 0x03E0, 0x001F, 0x8000),
                                         kPfRgb | kPfAlphaPixels),
              {0x00, 0xFC, 0x1F, 0x00}, 4, {255, 0, 0, 255, 0, 0, 255, 0}},
    PixelCase{"Argb4444WithAlpha", flags(masks(kRgb565, 0x0F00, 0x00F0, 0x000F, 0xF000),
                                         kPfRgb | kPfAlphaPixels),
              {0x48, 0x1F, 0x00, 0xF0}, 4, {255, 68, 136, 17, 0, 0, 0, 255}},
    PixelCase{"Alpha16WithoutAlphaMaskIsOpaque",
              flags(masks(kRgb565, 0x7C00, 0x03E0, 0x001F, 0), kPfRgb | kPfAlphaPixels),
              {0x00, 0xFC, 0x1F, 0x00}, 4, {255, 0, 0, 255, 0, 0, 255, 255}},
    PixelCase{"Luminance16IsGrey", flags(masks(kRgb565, 0xFFFF, 0, 0, 0), kPfLuminance),
              {0xFF, 0xFF, 0x00, 0x80}, 3, {255, 255, 255, 127, 127, 127}},
    PixelCase{"LuminanceAlpha88", flags(masks(kRgb565, 0x00FF, 0, 0, 0xFF00),
                                        kPfLuminance | kPfAlphaPixels),
              {0x40, 0xFF, 0xFF, 0x00}, 4, {64, 64, 64, 255, 255, 255, 255, 0}},
    PixelCase{"TenBitMaskWidened", masks(kRgb565, 0x03FF, 0xFC00, 0, 0),
              {0xFF, 0x03, 0x00, 0x02}, 3, {255, 0, 0, 127, 0, 0}},
    PixelCase{"GappedMaskStaysInRange", masks(kRgb565, 0x0F0F, 0, 0, 0),
              {0xFF, 0xFF, 0x05, 0xF0}, 3, {255, 0, 0, 85, 0, 0}},
    PixelCase{"ZeroMasksGiveBlack", masks(kRgb565, 0, 0, 0, 0), {0xFF, 0xFF, 0x12, 0x34}, 3,
              {0, 0, 0, 0, 0, 0}},
    PixelCase{"AlphaFlagWith24BitsRefused", flags(kBgr24, kPfRgb | kPfAlphaPixels),
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, 0, {}},
    PixelCase{"AlphaFlagWith8BitsRefused", flags(masks(k8Bit, 0, 0, 0, 0xFF), kPfAlphaPixels),
              {10, 20, 30, 0}, 0, {}},
    PixelCase{"UnknownBitCountRefused", uncompressedHeader(1, 1, 64, kPfRgb, 0xFF, 0, 0, 0),
              {1, 2, 3, 4, 5, 6, 7, 8}, 0, {}},
    PixelCase{"NoBitCountRefused", uncompressedHeader(1, 1, 0, 0, 0, 0, 0, 0), {1, 2, 3, 4}, 0, {}},
    // Only the first slice is read: two rows of a 2-row, 3-slice volume.
    PixelCase{"DepthFlagReadsTheImageRowsOnly",
              withDepth(uncompressedHeader(1, 2, 8, kPfAlpha, 0, 0, 0, 0xFF), 3),
              {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}, 1, {1, 2}},
    PixelCase{"DepthFlagOnAFileWithOneSlice",
              withDepth(uncompressedHeader(2, 2, 16, kPfRgb, 0xF800, 0x07E0, 0x001F, 0), 9),
              {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}, 3,
              {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255}}),
    RowName());

// The last row needs its pixels, not its padding; one byte less is refused.
TEST(DdsUncompressed, TruncationAtEveryLength) {
    const Header header = uncompressedHeader(3, 3, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0);
    const Bytes file = ddsBytes(header, patternBytes(36));
    // Two full rows of 12 and the 9 pixel bytes of the third make 161, although the whole file has
    // 164.
    const size_t firstAccepted = 128 + 2 * 12 + 9;
    for (size_t length = 0; length <= file.size(); ++length) {
        auto image = load(Bytes(file.begin(), file.begin() + length));
        EXPECT_EQ(image != nullptr, length >= firstAccepted) << "length " << length;
        if (image) {
            // Image byte 26 is the blue of the last pixel: two rows of 9, two pixels of 3, then
            // offset 2. Blue is stored first, so it comes from data byte 24 + 6. Even the shortest
            // accepted file must deliver it.
            EXPECT_EQ(image->getData()[26], file[128 + 24 + 6]);
        }
    }
}

TEST(DdsUncompressed, TruncationOfEveryLayout) {
    const Header headers[] = {
        uncompressedHeader(5, 3, 32, kPfRgb | kPfAlphaPixels, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
        uncompressedHeader(5, 3, 32, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0),
        uncompressedHeader(5, 3, 8, kPfAlpha, 0, 0, 0, 0xFF),
        uncompressedHeader(5, 3, 8, kPfRgb, 0, 0xFF, 0, 0),
        uncompressedHeader(5, 3, 16, kPfRgb, 0xF800, 0x07E0, 0x001F, 0),
        withPitch(uncompressedHeader(5, 3, 16, kPfRgb, 0xF800, 0x07E0, 0x001F, 0), 10),
    };
    for (const Header& header : headers) {
        // 64 bytes cover the largest layout here, 3 rows of 5 * 4 = 60, so each header is accepted
        // at some length and the final check can hold.
        const Bytes file = ddsBytes(header, patternBytes(64));
        size_t accepted = 0;
        for (size_t length = 0; length <= file.size(); ++length) {
            auto image = load(Bytes(file.begin(), file.begin() + length));
            if (image) {
                ++accepted;
            } else {
                // Acceptance must not flip back: once a prefix has loaded, a longer one may not be
                // refused. This needs no exact threshold for each layout.
                EXPECT_EQ(accepted, 0u) << "a longer prefix was refused at " << length;
            }
        }
        EXPECT_GT(accepted, 0u);
    }
}

TEST(DdsUncompressed, HugePitchOnOneRowReadsThatRow) {
    Header header = withPitch(uncompressedHeader(2, 1, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0),
                              0xFFFFFFFFu);
    // Six bytes are just the pixels of the row. The pitch only matters for reaching a following
    // row, so its size must not cause a refusal here.
    auto image = load(ddsBytes(header, {1, 2, 3, 4, 5, 6}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(imageBytes(*image, 6), (Bytes{3, 2, 1, 6, 5, 4}));
    header.height = 2; // the second row would start 4 GiB on
    // The second row would end at 4294967295 + 6. Kept in 32 bits that sum wraps to 5, which would
    // seem to fit the 64 bytes given, so the length check has to use a wider type.
    const Bytes twoRows = ddsBytes(header, patternBytes(64));
    EXPECT_EQ(load(twoRows), nullptr);
    DdsLoader loader;
    // The temporary file data lives until the end of this full expression, so it outlasts the
    // decode call and the read of refusal.
    EXPECT_EQ(loader.decode(fileData(twoRows).get()).refusal, ImageRefusal::dataTooShort);
}

} // namespace
