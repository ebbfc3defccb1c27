// DdsLoader::load on DXT data and on files it must refuse.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "loaders/DdsLoader.h"
#include "support/DdsTestFile.h"

using namespace ddstest;

namespace {

// Runs decode on a file made of the given bytes and keeps just the refusal. load answers null for
// every failure, so the tests below call both: load shows that nothing came back, this shows why.
ImageRefusal refusalOf(const std::vector<uint8_t>& bytes) {
    DdsLoader loader;
    auto file = fileData(bytes);
    return loader.decode(file.get()).refusal;
}

// One DXT file and the image it must give. dataBytes is what follows the header in the file,
// bufferBytes what the image must hold. They differ when the file lacks levels: 16 x 16 DXT5 with
// 3 levels needs 256 + 64 + 16 = 336 bytes, while that case supplies 256.
struct CompressedCase {
    const char* name;
    uint32_t fourCC;
    uint32_t pixelFlags;
    uint32_t width, height, linearSize, mipMapCount;
    size_t dataBytes;
    int32_t format, components, levels;
    size_t bufferBytes;
};

// GoogleTest finds this overload by argument lookup, so it has to stay in the namespace of
// CompressedCase. Without it a failing case would be printed as a dump of the struct's bytes.
void PrintTo(const CompressedCase& c, std::ostream* out) { *out << c.name; }

class DdsCompressed : public ::testing::TestWithParam<CompressedCase> {};

TEST_P(DdsCompressed, AllLevelsInOneBufferWithTheFormatOfTheFourCC) {
    const CompressedCase& c = GetParam();
    Header header = compressedHeader(c.fourCC, c.width, c.height, c.linearSize, c.mipMapCount);
    // Added with OR so that the flags compressedHeader has already set survive; only
    // Dxt1WithAlphaFlag passes a non-zero value, and it expects format 0x83F1 instead of 0x83F0.
    header.pixelFlags |= c.pixelFlags;
    const std::vector<uint8_t> data = patternBytes(c.dataBytes);
    auto image = load(ddsBytes(header, data));
    // The checks below dereference the image, so a null one has to end the test here.
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isCompressed());
    EXPECT_EQ(image->getFormat(), c.format);
    EXPECT_EQ(image->getNumComponents(), c.components);
    EXPECT_EQ(image->getWidth(), int32_t(c.width));
    EXPECT_EQ(image->getHeight(), int32_t(c.height));
    // A header count of 0 is expected back as 0, not 1, while a count above the full chain is cut:
    // 64 x 64 halves to 1 x 1 in 7 levels, so 0xFFFFFFFF becomes 7.
    EXPECT_EQ(TextureInspector::numLevels(*image), c.levels);

    // The buffer is not observable in size; its bytes are: the file's data, then zeros up to
    // bufferBytes (reading that far is safe only if the buffer is that long, which ASan checks).
    const std::vector<uint8_t> held = imageBytes(*image, c.bufferBytes);
    // In SmallerLevelsMissingStayZero the first 256 bytes must match the file and the last 80 must
    // be zero. Where both sizes are equal the zero check runs over an empty range and passes.
    const size_t copied = std::min(c.dataBytes, c.bufferBytes);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + copied, held.begin()));
    EXPECT_TRUE(std::all_of(held.begin() + copied, held.end(), isZero));
}

// 64 x 64 DXT1 levels: 2048 512 128 32 8 8 8 (2744); 128 x 128: 8192 + 2744 (10936).
INSTANTIATE_TEST_SUITE_P(Formats, DdsCompressed, ::testing::Values(
    CompressedCase{"Dxt1ChainWithDoubleLinearSize", kDxt1, 0, 128, 128, 8192, 8, 16384,
                   0x83F0, 3, 8, 16384},
    CompressedCase{"Dxt1DeclaredBeyondTheFileHoldsTheChain", kDxt1, 0, 128, 128, 8192, 8, 10936,
                   0x83F0, 3, 8, 10936},
    CompressedCase{"Dxt5NoSizeNoCount", kDxt5, 0, 64, 64, 0, 0, 4096, 0x83F3, 4, 0, 4096},
    CompressedCase{"Dxt1WithAlphaFlag", kDxt1, kPfAlphaPixels, 8, 8, 32, 1, 32, 0x83F1, 3, 1, 32},
    CompressedCase{"Dxt3", kDxt3, 0, 16, 4, 64, 1, 64, 0x83F2, 4, 1, 64},
    CompressedCase{"Dxt3ChainTakesFourTimesTheTopLevel", kDxt3, 0, 8, 8, 64, 4, 256,
                   0x83F2, 4, 4, 256},
    CompressedCase{"NoLinearSizeButLevelsSumsThem", kDxt1, 0, 64, 64, 0, 7, 2744,
                   0x83F0, 3, 7, 2744},
    CompressedCase{"LinearSizeBelowTheTopLevel", kDxt1, 0, 64, 64, 16, 1, 2048,
                   0x83F0, 3, 1, 2048},
    CompressedCase{"SmallerLevelsMissingStayZero", kDxt5, 0, 16, 16, 256, 3, 256,
                   0x83F3, 4, 3, 256 + 64 + 16},
    CompressedCase{"CountBeyondTheFullChainIsCut", kDxt1, 0, 64, 64, 2048, 0xFFFFFFFFu, 2744,
                   0x83F0, 3, 7, 2744},
    CompressedCase{"NonMultipleOfFourSizes", kDxt5, 0, 5, 9, 96, 4, 96 + 32 + 16 + 16,
                   0x83F3, 4, 4, 96 + 32 + 16 + 16},
    CompressedCase{"OneByOne", kDxt5, 0, 1, 1, 16, 1, 16, 0x83F3, 4, 1, 16}),
    RowName());

TEST(DdsLoad, WrongMagicIsRefused) {
    const Header good = compressedHeader(kDxt1, 4, 4, 8, 1);
    for (const char* magic : {"DDS\0", "DDSX", "dds ", "SDD "}) {
        Header header = good;
        // Exactly four bytes are copied, without the literal's terminator, which would otherwise
        // overwrite the field after the magic.
        std::memcpy(header.magic, magic, 4);
        EXPECT_EQ(load(ddsBytes(header, patternBytes(8))), nullptr) << magic;
        EXPECT_EQ(refusalOf(ddsBytes(header, patternBytes(8))), ImageRefusal::notThisFormat) << magic;
    }
    // The same header with its magic untouched must load, which shows that the refusals above come
    // from the magic alone.
    EXPECT_NE(load(ddsBytes(good, patternBytes(8))), nullptr);
}

TEST(DdsLoad, UnknownFourCCIsRefused) {
    // The 64 data bytes exceed the 16 the header declares, so a shortage of data cannot be what
    // causes the refusal.
    for (uint32_t fourCC : {kDxt2, kDx10, 0u, 0x35545845u, 114u}) {
        const std::vector<uint8_t> file = ddsBytes(compressedHeader(fourCC, 4, 4, 16, 1), patternBytes(64));
        EXPECT_EQ(load(file), nullptr) << std::hex << fourCC;
        EXPECT_EQ(refusalOf(file), ImageRefusal::unsupportedVariant) << std::hex << fourCC;
    }
}

// A null file pointer and a file of length zero are different inputs with one expected reason,
// noData; neither may be reported as a truncated header.
TEST(DdsLoad, NullAndEmptyFiles) {
    DdsLoader loader;
    EXPECT_EQ(loader.load(nullptr), nullptr);
    EXPECT_EQ(load({}), nullptr);
    EXPECT_EQ(loader.decode(nullptr).refusal, ImageRefusal::noData);
    EXPECT_EQ(refusalOf({}), ImageRefusal::noData);
}

// Every prefix of a file: refused until the whole top level is there, then an image; never
// a read or write outside the buffers (the sanitizer build checks).
TEST(DdsLoad, TruncationAtEveryLength) {
    // Five DXT1 levels of 8-byte blocks: 16 x 8 is 4 x 2 blocks (64 bytes), 8 x 4 is 2 x 1 (16),
    // and the three smaller levels take one block each, 104 bytes in all.
    const std::vector<uint8_t> file =
        ddsBytes(compressedHeader(kDxt1, 16, 8, 64, 5), patternBytes(64 + 16 + 8 + 8 + 8));
    const size_t firstAccepted = 128 + 64;
    // The bound is inclusive, so the complete file of 232 bytes is tried as well.
    for (size_t length = 0; length <= file.size(); ++length) {
        auto image = load(std::vector<uint8_t>(file.begin(), file.begin() + length));
        EXPECT_EQ(image != nullptr, length >= firstAccepted) << "length " << length;
        if (!image) {
            // Three ranges of refusal: length 0, then 1 to 127 inside magic and header, then 128
            // to 191 where the header is whole but the top level is not.
            const ImageRefusal expected = length == 0    ? ImageRefusal::noData
                                          : length < 128 ? ImageRefusal::truncatedHeader
                                                         : ImageRefusal::dataTooShort;
            EXPECT_EQ(refusalOf(std::vector<uint8_t>(file.begin(), file.begin() + length)), expected)
                << "length " << length;
            continue;
        }
        // All five levels are expected in the buffer even if the file ends after the first. At
        // length 200, 72 bytes are copied and the remaining 32 must be zero.
        const std::vector<uint8_t> held = imageBytes(*image, 104);
        const size_t copied = length - 128;
        EXPECT_TRUE(std::equal(held.begin(), held.begin() + copied, file.begin() + 128));
        EXPECT_TRUE(std::all_of(held.begin() + copied, held.end(), isZero));
    }
}

TEST(DdsLoad, LoaderRewindsTheFileAndServesManyLoads) {
    DdsLoader loader;
    auto file = fileData(ddsBytes(compressedHeader(kDxt1, 4, 4, 8, 1), patternBytes(8)));
    // Position 100 lies inside the header, so a loader that read from the current position would
    // not see the magic. The loop does not seek again, so the second and third load start wherever
    // the previous one stopped.
    file->seek(100);
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Texture> image(loader.load(file.get()));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getData()[0], patternBytes(8)[0]);
    }
    EXPECT_TRUE(file->isOk());
}

// A header that must be refused, with the expected reason for a plain load and for the same header
// marked as a cube map. The two differ only in BgrLargest.
struct HostileCase {
    const char* name;
    ImageRefusal reason;
    ImageRefusal cubeReason;
    Header header;
    size_t dataBytes;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class DdsHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(DdsHostile, RefusedWithoutAllocatingTheImage) {
    const HostileCase& c = GetParam();
    EXPECT_EQ(load(ddsBytes(c.header, patternBytes(c.dataBytes))), nullptr);
    EXPECT_EQ(refusalOf(ddsBytes(c.header, patternBytes(c.dataBytes))), c.reason);
    DdsLoader loader;
    // The copy changes the caps alone; sizes and pixel format stay, so both entry points face the
    // same dimensions. The one file then serves loadCubeMap and decodeCubeMap in turn.
    Header cube = c.header;
    cube.caps = kCapsCube;
    cube.caps2 = 0x200 | kCaps2AllFaces;
    Texture* faces[6] = {};
    auto file = fileData(ddsBytes(cube, patternBytes(c.dataBytes)));
    EXPECT_FALSE(loader.loadCubeMap(file.get(), faces));
    EXPECT_EQ(loader.decodeCubeMap(file.get(), faces), c.cubeReason);
}

// Takes the header by value, so the shared constants below stay unchanged. The declared linear
// size is not adjusted: kDxt1Header enlarged to 65535 x 65535 still declares 8 bytes.
Header withSize(Header header, uint32_t width, uint32_t height) {
    header.width = width;
    header.height = height;
    return header;
}

const Header kBgr = uncompressedHeader(1, 1, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0);
const Header kDxt1Header = compressedHeader(kDxt1, 4, 4, 8, 1);

// WidthAboveLimit supplies 1 MiB although 65536 x 4 in DXT1 needs only 131072 bytes, so the width
// alone is to blame. TallUncompressedInTinyFile needs 128 * 3 * 65535, about 25 million bytes:
// below the 1 GiB limit, hence dataTooShort rather than imageTooLarge.
INSTANTIATE_TEST_SUITE_P(Sizes, DdsHostile, ::testing::Values(
    HostileCase{"Dxt1Largest", ImageRefusal::dataTooShort, ImageRefusal::dataTooShort, withSize(kDxt1Header, 65535, 65535), 64},
    HostileCase{"Dxt5Largest", ImageRefusal::dataTooShort, ImageRefusal::dataTooShort, withSize(compressedHeader(kDxt5, 4, 4, 0xFFFFFFFFu, 0xFFFFFFFFu),
                                        65535, 65535), 64},
    HostileCase{"BgrLargest", ImageRefusal::imageTooLarge, ImageRefusal::dataTooShort, withSize(kBgr, 65535, 65535), 64},
    HostileCase{"WidthZero", ImageRefusal::badDimensions, ImageRefusal::badDimensions, withSize(kDxt1Header, 0, 4), 64},
    HostileCase{"HeightZero", ImageRefusal::badDimensions, ImageRefusal::badDimensions, withSize(kBgr, 4, 0), 64},
    HostileCase{"WidthAboveLimit", ImageRefusal::badDimensions, ImageRefusal::badDimensions, withSize(kDxt1Header, 65536, 4), 1 << 20},
    HostileCase{"HeightAboveLimit", ImageRefusal::badDimensions, ImageRefusal::badDimensions, withSize(kBgr, 1, 16777217), 64},
    HostileCase{"HeightNegativeAsSigned", ImageRefusal::badDimensions, ImageRefusal::badDimensions, withSize(kBgr, 1, 0x80000001u), 64},
    HostileCase{"TallUncompressedInTinyFile", ImageRefusal::dataTooShort, ImageRefusal::dataTooShort, withSize(kBgr, 128, 65535), 4096}),
    RowName());

TEST(DdsLoad, HugeDeclaredSizeIsCutToTheFile) {
    // A linear size of 4 GiB - 1 in a file of 8 data bytes: taken at its word the buffer would
    // pass the 1 GiB limit and the file be refused; the buffer is what the file holds.
    auto image = load(ddsBytes(compressedHeader(kDxt1, 4, 4, 0xFFFFFFFFu, 1), patternBytes(8)));
    ASSERT_NE(image, nullptr);
    // Index 7 is the last of the 8 data bytes, so the cut must not drop the end of the block.
    EXPECT_EQ(image->getData()[7], patternBytes(8)[7]);
}

TEST(DdsLoad, HeaderShorterThan124BytesIsRefused) {
    const std::vector<uint8_t> file = ddsBytes(kDxt1Header, patternBytes(8));
    // 4 bytes hold just the magic, and 127 is one short of the 128 that magic and header take
    // together.
    for (size_t length : {4u, 5u, 64u, 127u}) {
        const std::vector<uint8_t> cut(file.begin(), file.begin() + length);
        EXPECT_EQ(load(cut), nullptr);
        EXPECT_EQ(refusalOf(cut), ImageRefusal::truncatedHeader) << length;
    }
}

} // namespace
