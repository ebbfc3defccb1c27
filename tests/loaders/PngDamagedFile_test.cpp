/*
 * Feeds the PNG loader files that are cut short, altered or claim a huge size, and checks that no
 * image comes back, that the reason is the expected one and, in some tests, what is printed on
 * standard error. Many inputs start as smallFile, a valid picture that a test then damages; the
 * huge headers are assembled from raw chunks. Inputs go through loadCapturingErrors, which runs
 * both load and decode. Two tests also bound the growth of the process's address space.
 */
#include "loaders/PngLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "LoaderTestKit.h"
#include "support/PngTestCodec.h"

namespace {

using loadertest::loadWith;

// Builds a valid 9 x 6 picture whose samples step by 37 and wrap at the bit depth: at 8 bits
// sample 7 is 259 % 256 = 3, at 4 bits the run starts 0, 5, 10, 15, 4. A palette gets an entry for
// each possible value, so no sample indexes beyond it.
std::vector<uint8_t> smallFile(const pngtest::Format& format) {
    const uint32_t width = 9, height = 6;
    std::vector<uint16_t> samples(size_t(width) * height * pngtest::channelsOf(format.colorType));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t((i * 37) % (1u << format.bitDepth));
    pngtest::Extras extras;
    if (format.colorType == PNG_COLOR_TYPE_PALETTE)
        for (int i = 0; i < (1 << format.bitDepth); ++i) extras.palette.push_back({uint8_t(i), uint8_t(2 * i), 7});
    return pngtest::encode(format, width, height, samples, extras);
}

struct LoadResult {
    std::unique_ptr<Texture> image;
    std::string printed;
    ImageRefusal reason; // from decode, which prints the same
};

// Loads the bytes twice with one loader, through load for the image and through decode for the
// reason, and expects both to print the same text. The first capture is closed before the next
// opens, because googletest allows one stderr capture at a time.
LoadResult loadCapturingErrors(const std::vector<uint8_t>& bytes) {
    PngLoader loader;
    testing::internal::CaptureStderr();
    LoadResult result;
    result.image = loadWith(loader, bytes);
    result.printed = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    const std::unique_ptr<FileData> file = loadertest::fileFrom(bytes);
    result.reason = loader.decode(file.get()).refusal;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), result.printed);
    return result;
}

TEST(PngDamagedFile, EveryTruncationIsRefused) {
    for (const pngtest::Format& format : {pngtest::Format{PNG_COLOR_TYPE_RGB, 8, false},
                                          pngtest::Format{PNG_COLOR_TYPE_PALETTE, 4, true},
                                          pngtest::Format{PNG_COLOR_TYPE_GRAY_ALPHA, 16, true}}) {
        const std::vector<uint8_t> file = smallFile(format);
        // Runs from the empty file to the one lacking just its last byte, so even a cut inside the
        // closing IEND chunk has to be refused. Loading the whole file afterwards shows that the
        // refusals come from the cut.
        for (size_t length = 0; length < file.size(); ++length) {
            const std::vector<uint8_t> cut(file.begin(), file.begin() + length);
            EXPECT_EQ(loadCapturingErrors(cut).image, nullptr) << "type " << format.colorType << " cut at " << length;
        }
        EXPECT_NE(loadCapturingErrors(file).image, nullptr);
    }
}

TEST(PngDamagedFile, CutInsideTheImageDataIsAReadError) {
    const std::vector<uint8_t> file = smallFile({PNG_COLOR_TYPE_RGB, 8, false});
    const pngtest::Chunk idat = pngtest::chunksOf(file)[1];
    ASSERT_EQ(idat.type, "IDAT");
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so offset + 8 is the
    // first data byte and the cut keeps half of the data.
    const std::vector<uint8_t> cut(file.begin(), file.begin() + idat.offset + 8 + idat.length / 2);
    const LoadResult result = loadCapturingErrors(cut);
    EXPECT_EQ(result.image, nullptr);
    EXPECT_EQ(result.printed, "libpng error: Read error\n");
    EXPECT_EQ(result.reason, ImageRefusal::truncatedData);
}

// The name becomes the suffix of the test's name, so it must be unique and free of spaces. The
// printed text is matched in full, not searched for.
struct SignatureCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* printed;
    ImageRefusal reason;
};

class PngSignature : public testing::TestWithParam<SignatureCase> {};

TEST_P(PngSignature, MismatchOrShortFileGivesNull) {
    const LoadResult result = loadCapturingErrors(GetParam().bytes);
    EXPECT_EQ(result.image, nullptr);
    EXPECT_EQ(result.printed, GetParam().printed);
    EXPECT_EQ(result.reason, GetParam().reason) << refusalText(result.reason);
}

std::vector<uint8_t> withByte(std::vector<uint8_t> bytes, size_t offset, uint8_t value) {
    bytes[offset] = value;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngSignature,
    testing::Values(SignatureCase{"Empty", {}, "", ImageRefusal::noData},
                    SignatureCase{"JpegStart", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}, "",
                                  ImageRefusal::notThisFormat},
                    SignatureCase{"LastSignatureByteWrong",
                                  withByte(smallFile({PNG_COLOR_TYPE_RGB, 8, false}), 7, 0x0B), "",
                                  ImageRefusal::notThisFormat},
                    SignatureCase{"CarriageReturnAdded", {0x89, 'P', 'N', 'G', 0x0D, 0x0D, 0x0A, 0x1A, 0x0A}, "",
                                  ImageRefusal::notThisFormat},
                    // libpng compares only the bytes there are, so these pass the signature test.
                    SignatureCase{"FiveSignatureBytes", {0x89, 'P', 'N', 'G', 0x0D}, "libpng error: Read error\n",
                                  ImageRefusal::truncatedHeader},
                    SignatureCase{"SignatureOnly", pngtest::signature(), "libpng error: Read error\n",
                                  ImageRefusal::truncatedHeader}),
    [](const testing::TestParamInfo<SignatureCase>& info) { return std::string(info.param.name); });

class PngCorruptCrc : public testing::TestWithParam<const char*> {};

TEST_P(PngCorruptCrc, CriticalChunkIsRefused) {
    std::vector<uint8_t> file = smallFile({PNG_COLOR_TYPE_GRAY, 8, false});
    bool found = false;
    for (const pngtest::Chunk& chunk : pngtest::chunksOf(file)) {
        if (chunk.type != GetParam()) continue;
        // Flips one bit in the first CRC byte and leaves the data intact: for IHDR, at offset 8
        // with 13 data bytes, that is byte 29.
        file[chunk.offset + 8 + chunk.length] ^= 0x01;
        found = true;
    }
    // Without this, a chunk name absent from the file would leave it undamaged.
    ASSERT_TRUE(found);
    const LoadResult result = loadCapturingErrors(file);
    EXPECT_EQ(result.image, nullptr);
    EXPECT_NE(result.printed.find("CRC error"), std::string::npos) << result.printed;
    EXPECT_EQ(result.reason, ImageRefusal::corruptData) << refusalText(result.reason);
}

INSTANTIATE_TEST_SUITE_P(Chunks, PngCorruptCrc, testing::Values("IHDR", "IDAT", "IEND"));

struct HugeCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    int bitDepth;
    int colorType;
    ImageRefusal reason;
};

class PngHugeImage : public testing::TestWithParam<HugeCase> {};

// A few dozen bytes claiming a huge image: refused before the image is allocated.
TEST_P(PngHugeImage, IsRefusedWithoutAHugeAllocation) {
    const HugeCase& c = GetParam();
    std::vector<uint8_t> file = pngtest::signature();
    for (const std::vector<uint8_t>& chunk :
         {pngtest::makeChunk("IHDR", pngtest::ihdrData(c.width, c.height, c.bitDepth, c.colorType)),
          pngtest::makeChunk("IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01}),
          pngtest::makeChunk("IEND", {})})
        file.insert(file.end(), chunk.begin(), chunk.end());
    // Read just before the load, since the peak covers the whole life of the process; only growth
    // beyond it counts, and that must stay under 64 MiB.
    const uint64_t peakBefore = loadertest::peakAddressSpace();
    const LoadResult result = loadCapturingErrors(file);
    EXPECT_EQ(result.image, nullptr);
    EXPECT_EQ(result.reason, c.reason) << refusalText(result.reason);
    EXPECT_LT(loadertest::peakAddressSpace() - peakBefore, uint64_t(64) << 20);
}

// The file has 66 bytes in each case: 8 of signature, then chunks of 25, 21 and 12. At four bytes
// a pixel, 65535 x 65535 needs about 17.2 GB. The 60000 x 60000 one-bit picture packs into 450 MB,
// but takes 3.6 GB at the one byte per grey pixel that a loaded image holds, hence imageTooLarge.
INSTANTIATE_TEST_SUITE_P(
    Headers, PngHugeImage,
    testing::Values(HugeCase{"BeyondTheByteLimit", 65535, 65535, 8, PNG_COLOR_TYPE_RGB_ALPHA, ImageRefusal::imageTooLarge},
                    // 1.02 GB: within the byte limit, but no 100-byte file can hold it.
                    HugeCase{"WithinTheLimitInATinyFile", 16000, 16000, 8, PNG_COLOR_TYPE_RGB_ALPHA, ImageRefusal::dataTooShort},
                    HugeCase{"OneBitWithinTheLimitInATinyFile", 60000, 60000, 1, PNG_COLOR_TYPE_GRAY, ImageRefusal::imageTooLarge},
                    HugeCase{"WiderThanTheDimensionLimit", 70000, 1, 8, PNG_COLOR_TYPE_GRAY, ImageRefusal::badDimensions},
                    HugeCase{"ZeroWidth", 0, 10, 8, PNG_COLOR_TYPE_GRAY, ImageRefusal::badDimensions},
                    // Values PNG does not define, refused by libpng while it reads the header.
                    HugeCase{"UndefinedColourType", 10, 10, 8, 5, ImageRefusal::invalidHeader},
                    HugeCase{"UndefinedBitDepth", 10, 10, 3, PNG_COLOR_TYPE_GRAY, ImageRefusal::invalidHeader},
                    HugeCase{"PaletteOf16Bits", 10, 10, 16, PNG_COLOR_TYPE_PALETTE, ImageRefusal::invalidHeader}),
    [](const testing::TestParamInfo<HugeCase>& info) { return std::string(info.param.name); });

// A chunk claiming far more bytes than the file holds is not allocated at its claimed length.
TEST(PngDamagedFile, OversizedAncillaryChunkIsRefusedWithoutAHugeAllocation) {
    const std::vector<uint8_t> file = smallFile({PNG_COLOR_TYPE_GRAY, 8, false});
    std::vector<uint8_t> damaged(file.begin(), file.begin() + 33); // signature and IHDR
    // The length field reads 0x20000000, or 512 MiB, while only three data bytes follow. No IDAT
    // has been reached, so the expected reason is a truncated header.
    const uint8_t text[] = {0x20, 0x00, 0x00, 0x00, 't', 'E', 'X', 't', 'a', 0, 'b'};
    damaged.insert(damaged.end(), text, text + sizeof text);
    const uint64_t peakBefore = loadertest::peakAddressSpace();
    const LoadResult result = loadCapturingErrors(damaged);
    EXPECT_EQ(result.image, nullptr);
    EXPECT_EQ(result.reason, ImageRefusal::truncatedHeader) << refusalText(result.reason);
    EXPECT_LT(loadertest::peakAddressSpace() - peakBefore, uint64_t(64) << 20);
}

} // namespace
