#include "loaders/JpegLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "LoaderTestKit.h"
#include "support/AddressSanitizer.h"
#include "support/JpegTestCodec.h"
#include "support/TestPictures.h"

namespace {

using loadertest::loadWith;

std::vector<uint8_t> encodedPicture(uint32_t width, uint32_t height, int components,
                                    const jpegtest::EncodeOptions& options = {}) {
    const std::vector<uint8_t> samples = loadertest::pictureSamples(width, height, components);
    return jpegtest::encode(samples.data(), width, height, components, options);
}

// End of the entropy-coded data that starts at `offset`: the next marker other than a stuffed
// zero or a restart marker.
size_t endOfScanData(const std::vector<uint8_t>& file, size_t offset) {
    while (offset + 1 < file.size()) {
        if (file[offset] == 0xFF && file[offset + 1] != 0 && (file[offset + 1] < 0xD0 || file[offset + 1] > 0xD7))
            return offset;
        ++offset;
    }
    return file.size();
}

void setFrameSize(std::vector<uint8_t>& file, uint16_t width, uint16_t height) {
    file = jpegtest::withFrameSize(file, width, height);
    ASSERT_FALSE(file.empty());
}

// Every cut either fails or gives the whole image (the library ends it at the cut); nothing
// is read beyond the data (the sanitizer build checks that).
TEST(JpegDamagedFile, EveryTruncationIsRefusedOrGivesTheWholeImage) {
    for (const bool progressive : {false, true}) {
        const std::vector<uint8_t> file = encodedPicture(24, 16, 3, {75, progressive, false});
        JpegLoader loader;
        size_t decodedCuts = 0;
        testing::internal::CaptureStderr();
        for (size_t length = 0; length < file.size(); ++length) {
            const std::vector<uint8_t> cut(file.begin(), file.begin() + length);
            std::unique_ptr<Texture> image = loadWith(loader, cut);
            if (image == nullptr) continue;
            ++decodedCuts;
            EXPECT_EQ(image->getWidth(), 24) << length;
            EXPECT_EQ(image->getHeight(), 16) << length;
        }
        testing::internal::GetCapturedStderr();
        // A cut inside the scan data still decodes.
        EXPECT_GT(decodedCuts, 0u) << progressive;
    }
}

TEST(JpegDamagedFile, CutInsideScanDataEndsTheImageWithTheLibrarysWarning) {
    const std::vector<uint8_t> file = encodedPicture(32, 32, 3);
    const std::vector<uint8_t> cut(file.begin(), file.end() - file.size() / 3);
    JpegLoader loader;
    testing::internal::CaptureStderr();
    std::unique_ptr<Texture> image = loadWith(loader, cut);
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 32);
    EXPECT_NE(printed.find("Premature end of JPEG file"), std::string::npos) << printed;
}

// The first (DC) scan of a progressive file repeated: each repeat is a bogus but recoverable
// refinement, so only the scan limit stops such a file.
std::vector<uint8_t> withRepeatedFirstScan(const std::vector<uint8_t>& file, int scans) {
    size_t scanStart = 2;
    while (!(file[scanStart] == 0xFF && file[scanStart + 1] == 0xDA))
        scanStart += 2 + (size_t(file[scanStart + 2]) << 8 | file[scanStart + 3]);
    const size_t headerEnd = scanStart + 2 + (size_t(file[scanStart + 2]) << 8 | file[scanStart + 3]);
    const size_t scanEnd = endOfScanData(file, headerEnd);
    std::vector<uint8_t> result(file.begin(), file.begin() + scanStart);
    for (int i = 0; i < scans; ++i) result.insert(result.end(), file.begin() + scanStart, file.begin() + scanEnd);
    result.push_back(0xFF);
    result.push_back(0xD9);
    return result;
}

TEST(JpegDamagedFile, ProgressiveFileOfMoreThan500ScansIsRefused) {
    const std::vector<uint8_t> file = encodedPicture(16, 16, 3, {75, true, false});
    JpegLoader loader;
    testing::internal::CaptureStderr();
    std::unique_ptr<Texture> few = loadWith(loader, withRepeatedFirstScan(file, 400));
    std::unique_ptr<Texture> many = loadWith(loader, withRepeatedFirstScan(file, 501));
    const std::unique_ptr<FileData> manyScans = loadertest::fileFrom(withRepeatedFirstScan(file, 501));
    const ImageRefusal reason = loader.decode(manyScans.get()).refusal;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(reason, ImageRefusal::decodingLimit);
    ASSERT_NE(few, nullptr);
    EXPECT_EQ(few->getWidth(), 16);
    EXPECT_EQ(many, nullptr);
}

struct HugeCase {
    const char* name;
    uint16_t width;
    uint16_t height;
    bool progressive;
    ImageRefusal reason;
};

class JpegHugeFrame : public testing::TestWithParam<HugeCase> {};

// A few hundred bytes claiming a huge frame: refused before the image or the library's
// whole-image buffers are allocated.
TEST_P(JpegHugeFrame, IsRefusedWithoutAHugeAllocation) {
    const HugeCase& c = GetParam();
    std::vector<uint8_t> file = encodedPicture(16, 16, 3, {75, c.progressive, true});
    setFrameSize(file, c.width, c.height);
    JpegLoader loader;
    const uint64_t peakBefore = loadertest::peakAddressSpace();
    testing::internal::CaptureStderr();
    std::unique_ptr<Texture> image = loadWith(loader, file);
    const std::unique_ptr<FileData> data = loadertest::fileFrom(file);
    const ImageRefusal reason = loader.decode(data.get()).refusal;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(reason, c.reason) << refusalText(reason);
    EXPECT_LT(loadertest::peakAddressSpace() - peakBefore, uint64_t(64) << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, JpegHugeFrame,
    testing::Values(HugeCase{"BeyondTheImageLimit", 65000, 65000, false, ImageRefusal::imageTooLarge},
                    HugeCase{"WiderThanTheLibraryAllows", 65535, 16, false, ImageRefusal::badDimensions},
                    // 675 MB of pixels is within the limit, but its 1.35 GB of coefficients is not.
                    HugeCase{"ProgressiveBeyondTheMemoryLimit", 15000, 15000, true, ImageRefusal::dataTooShort}),
    [](const testing::TestParamInfo<HugeCase>& info) { return std::string(info.param.name); });

TEST(JpegDamagedFile, CmykFileIsRefused) {
    const uint32_t width = 8, height = 8;
    const std::vector<uint8_t> samples = loadertest::pictureSamples(width, height, 4);
    const std::vector<uint8_t> file = jpegtest::encode(samples.data(), width, height, 4, {75});

    JpegLoader loader;
    EXPECT_EQ(loadWith(loader, file), nullptr);
    const std::unique_ptr<FileData> data = loadertest::fileFrom(file);
    EXPECT_EQ(loader.decode(data.get()).refusal, ImageRefusal::unsupportedVariant);
}

struct BombCase {
    const char* name;
    uint16_t width;
    uint16_t height;
    int components;
    bool progressive;
    int scans; // the first scan repeated to this many; 0 keeps the file's own
    size_t padding; // bytes of a comment segment added after the start of the image
    bool decodes;   // within the budget a file of its size may spend
};

// A comment segment of `bytes` bytes (at most 65533) right after the start-of-image marker.
std::vector<uint8_t> withComment(std::vector<uint8_t> file, size_t bytes) {
    if (bytes == 0) return file;
    std::vector<uint8_t> segment = {0xFF, 0xFE, uint8_t((bytes + 2) >> 8), uint8_t(bytes + 2)};
    segment.resize(segment.size() + bytes, 'c');
    file.insert(file.begin() + 2, segment.begin(), segment.end());
    return file;
}

void PrintTo(const BombCase& c, std::ostream* out) { *out << c.name; }

class JpegArithmeticBomb : public testing::TestWithParam<BombCase> {};

// Arithmetic coding can spend far less than a bit on a flat block, and the library decodes the
// missing rest of a short file as flat blocks: a few hundred bytes drive any frame size. Such a
// file must neither make a huge image with the library's buffers beside it, nor run its scans
// over a huge image, whatever its frame says.
TEST_P(JpegArithmeticBomb, CostsLittleMemoryAndTime) {
    const BombCase& c = GetParam();
#if SHADOWKIT_ADDRESS_SANITIZER
    if (c.decodes) GTEST_SKIP() << "the sanitizer's allocator and shadow memory change the resident figures";
#endif
    std::vector<uint8_t> file = encodedPicture(16, 16, c.components, {75, c.progressive, false, true});
    if (c.scans > 0) file = withRepeatedFirstScan(file, c.scans);
    setFrameSize(file, c.width, c.height);
    file = withComment(file, c.padding);
    ASSERT_LE(file.size(), size_t(64) << 10);

    if (!c.decodes) {
        JpegLoader loader;
        const std::unique_ptr<FileData> data = loadertest::fileFrom(file);
        testing::internal::CaptureStderr();
        const DecodeResult result = loader.decode(data.get());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(result.image, nullptr);
        EXPECT_EQ(result.refusal, ImageRefusal::decodingLimit);
    }
#if !SHADOWKIT_ADDRESS_SANITIZER
    const loadertest::ChildCost cost = loadertest::costInChild([&file] {
        JpegLoader childLoader;
        std::fclose(stderr); // the library's warnings about the short data
        return loadWith(childLoader, file) != nullptr ? 1 : 0;
    });
    ASSERT_TRUE(cost.ran);
    EXPECT_EQ(cost.result, c.decodes ? 1 : 0);
    EXPECT_LT(cost.residentGrowth, uint64_t(300) << 20) << cost.residentGrowth / (1 << 20) << " MiB";
    EXPECT_LT(cost.cpuSeconds, 2.0);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegArithmeticBomb,
    testing::Values(BombCase{"Baseline16384Square", 16384, 16384, 3, false, 0, 0, false},
                    BombCase{"GreyBaseline18000Square", 18000, 18000, 1, false, 0, 0, false},
                    BombCase{"Progressive16384Square", 16384, 16384, 3, true, 0, 0, false},
                    BombCase{"GreyProgressive18000Square", 18000, 18000, 1, true, 0, 0, false},
                    // Within every memory limit, but each scan is a pass over the whole image.
                    BombCase{"Progressive499Scans4096Square", 4096, 4096, 1, true, 499, 0, false},
                    // Files of almost 64 KiB at the most they may spend: decoded, within the bounds.
                    BombCase{"BaselineNear64KiBAtItsBudget", 9400, 9400, 3, false, 0, 65000, true},
                    BombCase{"GreyProgressiveNear64KiBAtItsBudget", 7000, 7000, 1, true, 0, 65000, true},
                    BombCase{"BaselineNear64KiBBeyondItsBudget", 9500, 9500, 3, false, 0, 65000, false}),
    [](const testing::TestParamInfo<BombCase>& info) { return std::string(info.param.name); });

} // namespace
