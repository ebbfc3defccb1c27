// PngSuite conformance: every valid file gives the pixels of libpng's simplified-API decode in
// this loader's components and row order; every deliberately broken x* file gives null.
//
// Where the comparison is not exact, and why:
// | files | samples | reason |
// |---|---|---|
// | all | - | gAMA, cHRM, sRGB and iCCP are dropped before the reference decode: the loader applies no gamma |
// | 16-bit files | all | compared with the high byte of the linear (unchanged) 16-bit reference, as png_set_strip_16 keeps it |
// | basi6a16, basn6a16, bgan6a16, bgyn6a16, tbbn2c16, tbgn2c16, tbwn0g16 | colour of pixels with 0 < alpha < 1 | the linear reference premultiplies colour by alpha (there is no straight-alpha 16-bit output, and the 8-bit output of 16-bit data is composed from it): compared after undoing that, within 1 + 128 / alpha |
// | the same files | colour of fully transparent pixels | not compared: the reference keeps no colour there |

#include "loaders/PngLoader.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "LoaderTestKit.h"
#include "support/PngTestCodec.h"
#include "support/TestPaths.h"

namespace {

// The 16-bit files with fully transparent pixels (see the table above).
const std::set<std::string> kTransparent16Bit = {"basi6a16.png", "basn6a16.png", "bgan6a16.png", "bgyn6a16.png",
                                                 "tbbn2c16.png", "tbgn2c16.png", "tbwn0g16.png"};

std::vector<std::string> suiteFiles(bool broken) {
    std::vector<std::string> names;
    const std::string folder = testsupport::corpusDir() + "/png";
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return names;
    while (dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
        if ((name[0] == 'x') == broken) names.push_back(name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> fileBytes(const std::string& name) {
    FileData file((testsupport::corpusDir() + "/png/" + name).c_str());
    if (!file.isOk()) return {};
    return std::vector<uint8_t>(file.getPtr(0), file.getPtr(0) + file.getLength());
}

// The PNG colour type from the header (the byte after the bit depth in IHDR).
int colorTypeOf(const std::vector<uint8_t>& file) { return file.size() > 25 ? file[25] : -1; }

// Which reference channels the loader keeps, per colour type.
std::vector<int> keptChannels(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return {0};       // grey of (grey, alpha)
    case PNG_COLOR_TYPE_GRAY_ALPHA: return {1}; // alpha only
    case PNG_COLOR_TYPE_RGB_ALPHA: return {0, 1, 2, 3};
    default: return {0, 1, 2};                  // RGB and palette: no alpha
    }
}

// Compares one file; returns the number of mismatching samples and describes the first.
size_t compareWithReference(const Texture& image, const pngtest::Reference& reference, int colorType,
                            std::string& firstMismatch, size_t& uncomparable) {
    const std::vector<int> kept = keptChannels(colorType);
    const int channels = reference.channels;
    const int alphaChannel = channels - 1;
    size_t mismatches = 0;
    for (uint32_t y = 0; y < reference.height; ++y) {
        const uint8_t* row = loadertest::imageRow(image, int32_t(reference.height - 1 - y));
        for (uint32_t x = 0; x < reference.width; ++x) {
            const size_t pixel = (size_t(y) * reference.width + x) * channels;
            for (size_t k = 0; k < kept.size(); ++k) {
                const int channel = kept[k];
                const uint8_t actual = row[x * kept.size() + k];
                bool same;
                if (!reference.sixteenBit) {
                    same = actual == reference.pixels8[pixel + channel];
                } else if (channel == alphaChannel || reference.pixels16[pixel + alphaChannel] == 65535) {
                    // Alpha, and colour of opaque pixels, are the stored samples: their high byte.
                    same = actual == reference.pixels16[pixel + channel] >> 8;
                } else if (reference.pixels16[pixel + alphaChannel] != 0) {
                    // The simplified API has no 16-bit output with straight alpha: undo its
                    // premultiplication, to within the precision that alpha leaves.
                    const uint32_t alpha = reference.pixels16[pixel + alphaChannel];
                    const uint32_t straight = (uint32_t(reference.pixels16[pixel + channel]) * 65535 + alpha / 2) / alpha;
                    const int tolerance = 1 + int(128 / alpha);
                    same = std::abs(int(actual) - int(std::min<uint32_t>(straight, 65535) >> 8)) <= tolerance;
                } else {
                    ++uncomparable; // fully transparent: the reference keeps no colour
                    same = true;
                }
                if (!same && mismatches++ == 0)
                    firstMismatch = "row " + std::to_string(y) + " x " + std::to_string(x) + " channel " +
                                    std::to_string(channel) + ": " + std::to_string(actual);
            }
        }
    }
    return mismatches;
}

TEST(PngCorpus, ValidFilesMatchTheSimplifiedApiDecode) {
    SKIP_WITHOUT_CORPUS();
    const std::vector<std::string> names = suiteFiles(false);
    ASSERT_GE(names.size(), 160u);
    PngLoader loader;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = fileBytes(name);
        ASSERT_FALSE(bytes.empty());
        const pngtest::Reference reference = pngtest::decodeReference(bytes);
        ASSERT_TRUE(reference.ok);
        testing::internal::CaptureStderr(); // warnings of libpng about ancillary chunks
        std::unique_ptr<Texture> image = loadertest::loadWith(loader, bytes);
        testing::internal::GetCapturedStderr();
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->getWidth(), int32_t(reference.width));
        ASSERT_EQ(image->getHeight(), int32_t(reference.height));
        const int colorType = colorTypeOf(bytes);
        ASSERT_EQ(image->getNumComponents(), int(keptChannels(colorType).size()));
        std::string firstMismatch;
        size_t uncomparable = 0;
        EXPECT_EQ(compareWithReference(*image, reference, colorType, firstMismatch, uncomparable), 0u) << firstMismatch;
        if (uncomparable > 0) {
            EXPECT_TRUE(kTransparent16Bit.count(name) != 0) << uncomparable << " samples not compared";
        }
    }
}

TEST(PngCorpus, BrokenFilesAreRefused) {
    SKIP_WITHOUT_CORPUS();
    const std::vector<std::string> names = suiteFiles(true);
    ASSERT_EQ(names.size(), 14u);
    // PngSuite's names: xs* signatures, xcr/xlf line ends mangled in transfer, xc*/xd* undefined
    // colour types and bit depths, xhd/xcs checksums, xdt a missing image data chunk.
    const std::map<std::string, ImageRefusal> reasons = {
        {"xc1n0g08.png", ImageRefusal::invalidHeader}, {"xc9n2c08.png", ImageRefusal::invalidHeader},
        {"xcrn0g04.png", ImageRefusal::notThisFormat}, {"xcsn0g01.png", ImageRefusal::corruptData},
        {"xd0n2c08.png", ImageRefusal::invalidHeader}, {"xd3n2c08.png", ImageRefusal::invalidHeader},
        {"xd9n2c08.png", ImageRefusal::invalidHeader}, {"xdtn0g01.png", ImageRefusal::corruptData},
        {"xhdn0g08.png", ImageRefusal::corruptData},   {"xlfn0g04.png", ImageRefusal::notThisFormat},
        {"xs1n0g01.png", ImageRefusal::notThisFormat}, {"xs2n0g01.png", ImageRefusal::notThisFormat},
        {"xs4n0g01.png", ImageRefusal::notThisFormat}, {"xs7n0g01.png", ImageRefusal::notThisFormat},
    };
    PngLoader loader;
    for (const std::string& name : names) {
        testing::internal::CaptureStderr();
        std::unique_ptr<Texture> image = loadertest::loadWith(loader, fileBytes(name));
        const std::unique_ptr<FileData> data = loadertest::fileFrom(fileBytes(name));
        const ImageRefusal reason = loader.decode(data.get()).refusal;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(image, nullptr) << name;
        ASSERT_EQ(reasons.count(name), 1u) << name;
        EXPECT_EQ(reason, reasons.at(name)) << name;
    }
}

} // namespace
