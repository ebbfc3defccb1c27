/*
 * Checks the JPEG loader against a reference decode of the same bytes, since a lossy format rules
 * out comparing with the samples that were encoded. Pictures are encoded in memory or by the
 * external cjpeg tool, loaded, and compared pixel by pixel with the row order reversed and grey
 * widened to three channels. Other tests check orientation without the reference, reuse of one
 * loader, and the reason and printed output for data that is no usable JPEG. Stderr is captured
 * around those refused loads because the library may write its warnings there.
 */
#include "loaders/JpegLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "LoaderTestKit.h"
#include "support/JpegTestCodec.h"
#include "support/TestPaths.h"
#include "support/TestPictures.h"

namespace {

using loadertest::imageRow;
using loadertest::loadWith;

constexpr int32_t kGlRgb = 0x1907;

std::vector<uint8_t> encodedPicture(uint32_t width, uint32_t height, int components,
                                    const jpegtest::EncodeOptions& options = {}) {
    // The samples are dropped after encoding: JPEG changes them, so callers take their expected
    // pixels from decodeReference on the returned file.
    const std::vector<uint8_t> samples = loadertest::pictureSamples(width, height, components);
    return jpegtest::encode(samples.data(), width, height, components, options);
}

// The loader's image must be the library's own decode, widened to RGB, bottom row first.
void expectMatchesReference(const Texture& image, const jpegtest::Decoded& reference) {
    // The size and component checks come first because the loops below index both buffers by the
    // reference's size. A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(image.getWidth(), int32_t(reference.width));
    ASSERT_EQ(image.getHeight(), int32_t(reference.height));
    ASSERT_EQ(image.getNumComponents(), 3);
    EXPECT_EQ(image.getFormat(), kGlRgb);
    const uint32_t width = reference.width;
    std::vector<uint8_t> expectedRgb(size_t(width) * 3);
    for (uint32_t k = 0; k < reference.height; ++k) {
        // Scanline k counts from the top and image rows from the bottom: in a picture 2 high,
        // scanline 0 is compared with row 1.
        const uint8_t* row = imageRow(image, int32_t(reference.height - 1 - k));
        const uint8_t* expected = reference.pixels.data() + size_t(k) * width * reference.components;
        // A grey reference has one byte per pixel, so pixel x supplies all three channels from
        // index x; a colour one supplies channel c from 3 * x + c.
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) expectedRgb[3 * x + c] = expected[reference.components == 1 ? x : 3 * x + c];
        if (std::memcmp(row, expectedRgb.data(), expectedRgb.size()) == 0) continue; // the common case, fast
        // Reached when the row differs: finds the first wrong channel so that the message can name
        // it, and stops there rather than reporting thousands of pixels.
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const uint8_t want = expected[reference.components == 1 ? x : 3 * x + c];
                ASSERT_EQ(row[3 * x + c], want) << "scanline " << k << " pixel " << x << " channel " << c;
            }
        }
    }
}

// The name becomes the test's suffix, so it must be unique within the list and made of characters
// googletest accepts in test names.
struct DecodeCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    int components;
    jpegtest::EncodeOptions options;
};

class JpegDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(JpegDecode, GivesTheLibrarysPixelsAsRgbBottomRowFirst) {
    const DecodeCase& c = GetParam();
    const std::vector<uint8_t> file = encodedPicture(c.width, c.height, c.components, c.options);
    const jpegtest::Decoded reference = jpegtest::decodeReference(file);
    // Makes sure the file really is grey or colour as the case says; otherwise a grey case could
    // pass without reaching the widening.
    ASSERT_EQ(reference.components, c.components);
    JpegLoader loader;
    std::unique_ptr<Texture> image = loadWith(loader, file);
    ASSERT_NE(image, nullptr);
    expectMatchesReference(*image, reference);
}

// Most sizes are not multiples of JPEG's 8 x 8 blocks, so the last blocks are partly padding that
// must not reach the image: 37 x 23 leaves 5 columns and 7 rows in them. Grey and colour, baseline
// and progressive files are all present.
INSTANTIATE_TEST_SUITE_P(
    Files, JpegDecode,
    testing::Values(DecodeCase{"Colour3x2", 3, 2, 3, {}},
                    DecodeCase{"Colour37x23Subsampled", 37, 23, 3, {}},
                    DecodeCase{"Colour37x23FullChroma", 37, 23, 3, {95, false, true}},
                    DecodeCase{"ColourProgressive64x48", 64, 48, 3, {80, true, false}},
                    DecodeCase{"ColourProgressive17x9FullChroma", 17, 9, 3, {80, true, true}},
                    DecodeCase{"Colour1x1", 1, 1, 3, {}},
                    DecodeCase{"Grey3x2", 3, 2, 1, {}},
                    DecodeCase{"Grey41x19", 41, 19, 1, {}},
                    DecodeCase{"GreyProgressive33x17", 33, 17, 1, {85, true, false}},
                    DecodeCase{"Grey1x300", 1, 300, 1, {}},
                    // Rows that end just at, and just past, a step of four widened pixels.
                    DecodeCase{"Grey4x3", 4, 3, 1, {}},
                    DecodeCase{"Grey5x3", 5, 3, 1, {}},
                    DecodeCase{"Grey8x2", 8, 2, 1, {}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(JpegLoader, TopScanlineBecomesTheLastRow) {
    // Red top row, blue bottom row; JPEG keeps such flat colours close.
    const uint8_t pixels[] = {250, 0, 0, 250, 0, 0, 250, 0, 0, 0, 0, 250, 0, 0, 250, 0, 0, 250};
    // Full chroma matters here: subsampling would average the colour of the red row with that of
    // the blue row below it, and the thresholds could not tell them apart.
    const std::vector<uint8_t> file = jpegtest::encode(pixels, 3, 2, 3, {100, false, true});
    JpegLoader loader;
    std::unique_ptr<Texture> image = loadWith(loader, file);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 3);
    ASSERT_EQ(image->getHeight(), 2);
    for (int x = 0; x < 3; ++x) {
        // Row 1 holds the file's top scanline. The limits 200 and 50 leave room for coding loss
        // around the original 250 and 0, while swapped rows or swapped red and blue would still
        // fail.
        EXPECT_GT(imageRow(*image, 1)[3 * x], 200) << x;
        EXPECT_LT(imageRow(*image, 1)[3 * x + 2], 50) << x;
        EXPECT_LT(imageRow(*image, 0)[3 * x], 50) << x;
        EXPECT_GT(imageRow(*image, 0)[3 * x + 2], 200) << x;
    }
}

TEST(JpegLoader, GreyFileGivesEqualChannels) {
    const std::vector<uint8_t> file = encodedPicture(29, 13, 1);
    JpegLoader loader;
    std::unique_ptr<Texture> image = loadWith(loader, file);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getNumComponents(), 3);
    const uint8_t* pixel = image->getData();
    // The pointer runs straight across row ends, so rows must follow each other without padding:
    // 29 pixels take exactly 87 bytes.
    for (int i = 0; i < 29 * 13; ++i, pixel += 3) {
        ASSERT_EQ(pixel[0], pixel[1]) << i;
        ASSERT_EQ(pixel[0], pixel[2]) << i;
    }
}

TEST(JpegLoader, SuccessiveLoadsWithOneLoaderAreIndependent) {
    const std::vector<uint8_t> colour = encodedPicture(21, 11, 3);
    const std::vector<uint8_t> grey = encodedPicture(13, 7, 1);
    const std::vector<uint8_t> notJpeg = {'B', 'M', 0, 0, 0, 0};
    JpegLoader loader;
    // The second round loads the colour file after a grey one, so state left behind by the grey
    // load would show as well as state left by the refused one.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<Texture> first = loadWith(loader, colour);
        EXPECT_EQ(loadWith(loader, notJpeg), nullptr);
        std::unique_ptr<Texture> second = loadWith(loader, grey);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Compared after all three loads, so the first image must also survive the loader's later
        // work.
        expectMatchesReference(*first, jpegtest::decodeReference(colour));
        expectMatchesReference(*second, jpegtest::decodeReference(grey));
    }
}

struct RefusedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // When false, the load must print nothing at all; when true, a warning may appear, but not the
    // library's "Not a JPEG" text.
    bool endsEarly; // the library warns about the end of the data, in its default way
    ImageRefusal reason;
};

class JpegRefused : public testing::TestWithParam<RefusedCase> {};

// The library's error text stays unprinted: the texture library reports the failed load.
TEST_P(JpegRefused, GivesNullAndPrintsNothing) {
    JpegLoader loader;
    testing::internal::CaptureStderr();
    std::unique_ptr<Texture> image = loadWith(loader, GetParam().bytes);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(image, nullptr);
    // The file is decoded a second time because loadWith gives just a null image, while decode
    // also gives the reason. The first capture has ended by now, so a new one is needed.
    testing::internal::CaptureStderr();
    const std::unique_ptr<FileData> file = loadertest::fileFrom(GetParam().bytes);
    const ImageRefusal reason = loader.decode(file.get()).refusal;
    // Both ways in must print the same text, so the check on the first output below covers the
    // second as well.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), printed);
    EXPECT_EQ(reason, GetParam().reason) << refusalText(reason);
    if (GetParam().endsEarly)
        EXPECT_EQ(printed.find("Not a JPEG"), std::string::npos) << printed;
    else
        EXPECT_EQ(printed, "");
}

// The cases move from no data, through wrong or incomplete signatures, to files that start
// properly and then break. A lone 0xFF is half a marker, so it is not yet a JPEG. A segment's
// length counts its own two bytes, so 1 is impossible; 0xFFFF claims 65,535 bytes where three
// follow the length field. Start directly followed by end has valid markers but no image between
// them.
INSTANTIATE_TEST_SUITE_P(
    NotJpeg, JpegRefused,
    testing::Values(RefusedCase{"Empty", {}, false, ImageRefusal::noData},
                    RefusedCase{"PngSignature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, false,
                                ImageRefusal::notThisFormat},
                    RefusedCase{"BmpHeader", {'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}, false,
                                ImageRefusal::notThisFormat},
                    RefusedCase{"OneByte", {0xFF}, false, ImageRefusal::notThisFormat},
                    RefusedCase{"OneByteOfText", {'a'}, false, ImageRefusal::notThisFormat},
                    RefusedCase{"FirstMarkerByteOnly", {0xFF, 0xD9}, false, ImageRefusal::notThisFormat},
                    // A file that begins with the start-of-image marker is a JPEG: cut short, the
                    // library warns in its default way.
                    RefusedCase{"StartOfImageOnly", {0xFF, 0xD8}, true, ImageRefusal::corruptData},
                    RefusedCase{"StartOfImageThenEnd", {0xFF, 0xD8, 0xFF, 0xD9}, false, ImageRefusal::corruptData},
                    RefusedCase{"SegmentLengthBelowTwo", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0, 0}, true,
                                ImageRefusal::corruptData},
                    RefusedCase{"SegmentLongerThanFile", {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 1, 2, 3}, true,
                                ImageRefusal::corruptData}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Real arithmetic-coded files, as libjpeg's own cjpeg writes them from a photo-like picture:
// they load whole, within the budget that bounds what a file may make the decoder spend.
std::vector<uint8_t> cjpegFile(const testsupport::TempDir& folder, const std::string& picture,
                               const std::string& options, const std::string& name) {
    const std::string output = folder.file(name);
    // The paths are quoted but the options are not, so that "-arithmetic -progressive" reaches
    // cjpeg as two arguments.
    const std::string command = "cjpeg " + options + " -outfile '" + output + "' '" + picture + "'";
    // A failed run gives an empty vector; callers must check for it before decoding, or the
    // failure would look like a refusal by the loader.
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(output, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parameter is the side of a square picture in pixels.
class JpegArithmeticPhoto : public testing::TestWithParam<uint32_t> {};

TEST_P(JpegArithmeticPhoto, FromCjpegLoadsBaselineAndProgressive) {
    // The shell's lookup fails when the tool is not installed; the test is then skipped, not
    // failed.
    if (std::system("command -v cjpeg > /dev/null 2>&1") != 0) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) absent";
    testsupport::TempDir folder;
    JpegLoader loader;
    {
        const uint32_t side = GetParam();
        const std::vector<uint8_t> samples = loadertest::pictureSamples(side, side, 3, side);
        // A binary PPM is this short text header, with 255 as the largest sample, followed
        // directly by raw RGB bytes.
        std::string ppm = "P6\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
        // Appended with an explicit length because samples may be zero, which would end a C string
        // early. A side of 1024 adds 3,145,728 bytes.
        ppm.append(reinterpret_cast<const char*>(samples.data()), samples.size());
        const std::string picture = folder.file("picture.ppm");
        ASSERT_TRUE(testsupport::writeFile(picture, ppm));
        // Both rounds write to the same output name; that works because cjpegFile has read the
        // first file into memory before the second run replaces it.
        for (const char* options : {"-arithmetic", "-arithmetic -progressive"}) {
            const std::vector<uint8_t> file = cjpegFile(folder, picture, options, "picture.jpg");
            ASSERT_FALSE(file.empty()) << options;
            const std::unique_ptr<FileData> data = loadertest::fileFrom(file);
            const DecodeResult result = loader.decode(data.get());
            // Checked before the image is dereferenced below; the message gives the side, the
            // options and the loader's reason, which tells a budget refusal from a decoding
            // failure.
            ASSERT_NE(result.image, nullptr) << side << " " << options << ": " << refusalText(result.refusal);
            expectMatchesReference(*result.image, jpegtest::decodeReference(file));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, JpegArithmeticPhoto, testing::Values(1024u, 4096u));

// One colour over 4096 x 4096: cjpeg's arithmetic coder makes a few hundred bytes of it, which the
// budget for small images still covers.
TEST(JpegLoader, FlatArithmeticCodedPictureFromCjpegLoads) {
    if (std::system("command -v cjpeg > /dev/null 2>&1") != 0) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) absent";
    testsupport::TempDir folder;
    constexpr uint32_t kSide = 4096;
    std::string ppm = "P6\n" + std::to_string(kSide) + " " + std::to_string(kSide) + "\n255\n";
    // All three channels get the same value, so the picture is one flat grey of 50,331,648 bytes.
    ppm.append(size_t(kSide) * kSide * 3, char(0x60));
    const std::string picture = folder.file("flat.ppm");
    ASSERT_TRUE(testsupport::writeFile(picture, ppm));
    const std::vector<uint8_t> file = cjpegFile(folder, picture, "-arithmetic -progressive", "flat.jpg");
    ASSERT_FALSE(file.empty());
    // Guards the point of the test: under 1024 bytes, each file byte stands for more than 49,152
    // bytes of pixels. A larger file would no longer exercise the allowance for tiny ones.
    ASSERT_LT(file.size(), 1024u);
    JpegLoader loader;
    const std::unique_ptr<FileData> data = loadertest::fileFrom(file);
    const DecodeResult result = loader.decode(data.get());
    ASSERT_NE(result.image, nullptr) << refusalText(result.refusal);
    // Loading is not enough: a decode cut short by a limit could still give an image of the right
    // size, so the pixels are compared too.
    expectMatchesReference(*result.image, jpegtest::decodeReference(file));
}

} // namespace
