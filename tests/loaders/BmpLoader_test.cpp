/*
 * Builds small BMP files in memory from a BmpFile description, decodes them with BmpLoader and
 * compares the resulting pixel bytes, or the reason for refusing, with values worked out by hand.
 * The accepting tests go through the pixel depths, row order, colour table and pixel data offset,
 * reading results back with rowAt and pixelAt, where row 0 is the bottom of the picture. The
 * refusing tests change one valid file at a time, by header field or by length, and expect both a
 * null image and an exact ImageRefusal. Run-length streams appear here just for their header
 * checks and truncation.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "loaders/BmpLoader.h"
#include "loaders/PixelPacking.h"
#include "support/BmpFixture.h"

using fixture::BmpFile;
using fixture::Bytes;
using fixture::pixelAt;
using fixture::rgb;
using fixture::rowAt;

namespace {

// Serialises the description and decodes it with a fresh loader, so no loader state passes from
// one test to the next. The result is null when the loader refuses the file, so callers assert on
// it before reading pixels.
std::unique_ptr<Texture> loadBmp(const BmpFile& file) {
    BmpLoader loader;
    return fixture::load(loader, file.bytes());
}

// Pins the byte order that the row comparisons rely on: red lies at the lowest address. On a
// little-endian machine packPixel(1, 2, 3, 4) is therefore 0x04030201, and the low byte of a pure
// red pixel is 255.
TEST(PackPixel, BytesInMemoryAreRedGreenBlueAlpha) {
    const uint32_t pixel = packPixel(1, 2, 3, 4);
    uint8_t bytes[4];
    // Copying the bytes out shows their order in memory, which comparing the integer value alone
    // would not.
    std::memcpy(bytes, &pixel, 4);
    EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(packPixel(255, 0, 0, 0) & 0xFF, 255u); // little-endian value r + g*256 + ...
}

TEST(BmpLoader, TwentyFourBitRowsArePaddedAndSwappedToRgb) {
    BmpFile file;
    // Two pixels of 3 bytes make 6, and rows are padded to a multiple of 4, so each stored row
    // takes 8 bytes. The 0xEE filler would show up in row 1 if the padding were not skipped.
    file.width = 2;
    file.height = 2;
    file.pixels = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, // first stored row, 2 padding bytes
                   7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getNumComponents(), 3);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(rowAt(*image, 1), (Bytes{9, 8, 7, 12, 11, 10}));
}

// Pixels are stored blue, green, red, alpha: 1, 2, 3, 4 becomes 3, 2, 1, 4. Two pixels fill 8
// bytes, so the row needs no padding.
TEST(BmpLoader, ThirtyTwoBitKeepsTheStoredAlpha) {
    BmpFile file;
    file.width = 2;
    file.bitsPerPixel = 32;
    file.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getNumComponents(), 4);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

// The fourth byte is alpha as stored, even when every pixel has 0 there.
TEST(BmpLoader, ThirtyTwoBitWithAllAlphasZeroStaysTransparent) {
    BmpFile file;
    file.width = 2;
    file.height = 2;
    file.bitsPerPixel = 32;
    file.pixels = {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 0};
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    // Four components with alpha 0 are expected; dropping the channel or replacing the zeros with
    // 255 would fail here.
    EXPECT_EQ(image->getNumComponents(), 4);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{3, 2, 1, 0, 7, 6, 5, 0}));
    EXPECT_EQ(rowAt(*image, 1), (Bytes{11, 10, 9, 0, 15, 14, 13, 0}));
}

TEST(BmpLoader, EightBitIndicesSelectColourTableEntries) {
    BmpFile file;
    file.width = 3;
    file.bitsPerPixel = 8;
    file.palette = {0x102030, 0x405060, 0x708090};
    // Fills the table up to the 256 entries that 8 bits can address, so that the pixel row starts
    // after a full table instead of lying where entry 3 would be read.
    file.palette.resize(256, 0);
    // Three index bytes and one padding byte. Index 2 comes first, so the row starts with
    // 0x708090, written out as red 0x70, green 0x80, blue 0x90.
    file.pixels = {2, 0, 1, 0xEE};
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getNumComponents(), 3);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{0x70, 0x80, 0x90, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
}

// The highest bit of a byte is the leftmost pixel. Width 10 crosses into a second byte, of which
// just the top two bits, 0 and 1, are pixels 8 and 9.
TEST(BmpLoader, OneBitSetBitsAreTheSecondEntry) {
    BmpFile file;
    file.width = 10;
    file.bitsPerPixel = 1;
    file.palette = {0x000000, 0xFFFFFF};
    file.pixels = {0b10110000, 0b01000000, 0, 0}; // one row: 2 data bytes, 2 padding
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    const int expected[10] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(pixelAt(*image, x, 0), expected[x] ? rgb(0xFFFFFF) : rgb(0)) << "x " << x;
}

TEST(BmpLoader, TwoBitIndicesAreFourPerByteHighBitsFirst) {
    BmpFile file;
    file.width = 5;
    file.bitsPerPixel = 2;
    // Each entry is its index plus one, so the expected numbers below are colours, not indices.
    // 0b00011011 holds indices 0, 1, 2, 3 and gives 1, 2, 3, 4; the top bits of the next byte hold
    // index 2 and give 3.
    file.palette = {0x000001, 0x000002, 0x000003, 0x000004};
    file.pixels = {0b00011011, 0b10000000, 0, 0};
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    const int expected[5] = {1, 2, 3, 4, 3};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixelAt(*image, x, 0), rgb(expected[x])) << "x " << x;
}

TEST(BmpLoader, FourBitWidthThreeUsesTheHighBitsOfTheSecondByte) {
    BmpFile file;
    file.width = 3;
    file.height = 2;
    file.bitsPerPixel = 4;
    for (uint32_t i = 0; i < 16; ++i) file.palette.push_back(i * 0x010101);
    // Each row is 2 data bytes and 2 padding bytes. In 0x3F the high half is the third pixel and
    // the low half, F, is unused; decoding it as a pixel or taking it first would give the grey
    // 15.
    file.pixels = {0x12, 0x3F, 0xEE, 0xEE, 0x45, 0x6F, 0xEE, 0xEE};
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(rowAt(*image, 1), (Bytes{4, 4, 4, 5, 5, 5, 6, 6, 6}));
}

TEST(BmpLoader, NegativeHeightIsATopDownBitmap) {
    BmpFile file;
    file.width = 1;
    // The sign carries the row order and the magnitude the height, so the image must report 3
    // rows, not -3.
    file.height = -3;
    file.pixels = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0};
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getHeight(), 3);
    // The first stored row is the top of the picture; image row 0 stays the bottom row.
    EXPECT_EQ(rowAt(*image, 2), (Bytes{1, 1, 1}));
    EXPECT_EQ(rowAt(*image, 1), (Bytes{2, 2, 2}));
    EXPECT_EQ(rowAt(*image, 0), (Bytes{3, 3, 3}));
}

TEST(BmpLoader, PaletteDepthsAreOpaqueWhateverTheReservedByte) {
    Bytes bytes = [] {
        BmpFile file;
        file.bitsPerPixel = 8;
        file.palette = {0x112233};
        // 54 header bytes plus 256 entries of 4 bytes put the pixels at 1078. The field alone
        // moves nothing in the built file, which is why the zeros are inserted by hand below.
        file.pixelOffset = 54 + 1024;
        file.pixels = {0, 0, 0, 0};
        Bytes out = file.bytes();
        // Byte 58 is just after the single entry at 54 to 57. Inserting 1020 zeros there completes
        // the table and pushes the pixel row to 1078, matching the offset above.
        out.insert(out.begin() + 58, 1020, 0); // the rest of the table, zero
        return out;
    }();
    bytes[57] = 0x80; // reserved byte of entry 0
    BmpLoader loader;
    auto image = fixture::load(loader, bytes);
    ASSERT_NE(image, nullptr);
    // Three components mean the reserved byte has no channel to end up in, so 0x80 cannot leak
    // into the result as alpha.
    EXPECT_EQ(image->getNumComponents(), 3);
    EXPECT_EQ(pixelAt(*image, 0, 0), rgb(0x112233));
}

// A table shorter than 2^bits entries: the entries that lie in the file are read as stored
// (here the pixel row itself), those past the end of the data are black.
TEST(BmpLoader, ColourTableEntriesPastTheDataAreBlack) {
    struct Case { int index; Bytes expected; };
    // The two real entries take bytes 54 to 61 and the pixel row takes 62 to 65, which is where
    // entry 2 would be. With index 2 those bytes are 2, 0, 0, 0, read as blue 2, hence {0, 0, 2}.
    // Entry 3 would begin at 66, the end of the data, so it is black, as is entry 255.
    const Case cases[] = {{1, rgb(0x445566)}, {2, Bytes{0x00, 0x00, 0x02}}, {3, rgb(0)}, {255, rgb(0)}};
    for (const Case& c : cases) {
        BmpFile file;
        file.bitsPerPixel = 8;
        file.palette = {0x112233, 0x445566};
        file.pixels = {uint8_t(c.index), 0, 0, 0};
        auto image = loadBmp(file);
        ASSERT_NE(image, nullptr) << "index " << c.index;
        EXPECT_EQ(pixelAt(*image, 0, 0), c.expected) << "index " << c.index;
    }
}

TEST(BmpLoader, PixelDataOffsetIsHonoured) {
    BmpFile file;
    // The pixels start 6 bytes after the 54 header bytes. The fixture adds no gap of its own, so
    // the six 0xEE bytes at the front of pixels form it.
    file.pixelOffset = 60;
    file.pixels = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 0};
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(*image, 0, 0), (Bytes{3, 2, 1}));
}

TEST(BmpLoader, ExtraBytesAfterTheRowsAreIgnored) {
    BmpFile file;
    // One 24-bit pixel needs a 4-byte row; the five 9s follow it. Surplus data must neither cause
    // a refusal nor change the pixel.
    file.pixels = {1, 2, 3, 0, 9, 9, 9, 9, 9};
    auto image = loadBmp(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(*image, 0, 0), (Bytes{3, 2, 1}));
}

// One row per header variant that must be refused.
struct Refusal {
    const char* name;
    ImageRefusal reason;
    // Edits a copy of the valid base file. A plain function pointer is enough because the lambdas
    // capture nothing.
    void (*change)(BmpFile&);
};

// The reasons separate variants that are recognised but not decoded, such as 16 bits or
// compression 3, from values that are invalid, such as 3 bits or compression 7. Edges are chosen
// closely: 65535 x 65535 passes the dimension check and fails on size, three pixel bytes miss just
// the padding, and offset 58 is exactly 54 + 4. The most negative height has no positive
// counterpart in 32 bits, so it cannot simply be negated. The top-down run-length cases carry a
// complete stream, {0, 1}, leaving the height's sign as the cause.
const Refusal kRefusals[] = {
    {"signature BA", ImageRefusal::notThisFormat, [](BmpFile& f) { f.signature = 0x4142; }},
    {"signature byte-swapped", ImageRefusal::notThisFormat, [](BmpFile& f) { f.signature = 0x424D; }},
    {"OS/2 header of 12 bytes", ImageRefusal::unsupportedVariant, [](BmpFile& f) { f.infoHeaderSize = 12; }},
    {"v2 header of 52 bytes", ImageRefusal::unsupportedVariant, [](BmpFile& f) { f.infoHeaderSize = 52; }},
    {"v4 header of 108 bytes", ImageRefusal::unsupportedVariant, [](BmpFile& f) { f.infoHeaderSize = 108; }},
    {"v5 header of 124 bytes", ImageRefusal::unsupportedVariant, [](BmpFile& f) { f.infoHeaderSize = 124; }},
    {"no planes", ImageRefusal::invalidHeader, [](BmpFile& f) { f.planes = 0; }},
    {"two planes", ImageRefusal::invalidHeader, [](BmpFile& f) { f.planes = 2; }},
    {"0 bits", ImageRefusal::invalidHeader, [](BmpFile& f) { f.bitsPerPixel = 0; }},
    {"3 bits", ImageRefusal::invalidHeader, [](BmpFile& f) { f.bitsPerPixel = 3; }},
    {"16 bits", ImageRefusal::unsupportedVariant, [](BmpFile& f) { f.bitsPerPixel = 16; }},
    {"48 bits", ImageRefusal::invalidHeader, [](BmpFile& f) { f.bitsPerPixel = 48; }},
    {"64 bits", ImageRefusal::unsupportedVariant, [](BmpFile& f) { f.bitsPerPixel = 64; }},
    {"bit fields (compression 3)", ImageRefusal::unsupportedVariant, [](BmpFile& f) { f.compression = 3; }},
    {"embedded JPEG (compression 4)", ImageRefusal::unsupportedVariant, [](BmpFile& f) { f.compression = 4; }},
    {"embedded PNG (compression 5)", ImageRefusal::unsupportedVariant, [](BmpFile& f) { f.compression = 5; }},
    {"alpha bit fields (compression 6)", ImageRefusal::unsupportedVariant, [](BmpFile& f) { f.compression = 6; }},
    {"compression 7", ImageRefusal::invalidHeader, [](BmpFile& f) { f.compression = 7; }},
    {"RLE8 with 4 bits", ImageRefusal::invalidHeader, [](BmpFile& f) { f.compression = 1; f.bitsPerPixel = 4; }},
    {"RLE8 with 24 bits", ImageRefusal::invalidHeader, [](BmpFile& f) { f.compression = 1; }},
    {"RLE4 with 8 bits", ImageRefusal::invalidHeader, [](BmpFile& f) { f.compression = 2; f.bitsPerPixel = 8; }},
    {"RLE4 with 32 bits", ImageRefusal::invalidHeader, [](BmpFile& f) { f.compression = 2; f.bitsPerPixel = 32; }},
    {"top-down RLE8", ImageRefusal::invalidHeader, [](BmpFile& f) { f.compression = 1; f.bitsPerPixel = 8; f.height = -1; f.pixels = {0, 1}; }},
    {"top-down RLE4", ImageRefusal::invalidHeader, [](BmpFile& f) { f.compression = 2; f.bitsPerPixel = 4; f.height = -1; f.pixels = {0, 1}; }},
    {"width 0", ImageRefusal::badDimensions, [](BmpFile& f) { f.width = 0; }},
    {"negative width", ImageRefusal::badDimensions, [](BmpFile& f) { f.width = -1; }},
    {"most negative width", ImageRefusal::badDimensions, [](BmpFile& f) { f.width = INT32_MIN; }},
    {"height 0", ImageRefusal::badDimensions, [](BmpFile& f) { f.height = 0; }},
    {"most negative height", ImageRefusal::badDimensions, [](BmpFile& f) { f.height = INT32_MIN; }},
    {"width 65536", ImageRefusal::badDimensions, [](BmpFile& f) { f.width = 65536; }},
    {"height 65536", ImageRefusal::badDimensions, [](BmpFile& f) { f.height = 65536; }},
    {"top-down height -65536", ImageRefusal::badDimensions, [](BmpFile& f) { f.height = -65536; }},
    {"image above 1 GiB", ImageRefusal::imageTooLarge, [](BmpFile& f) { f.width = 65535; f.height = 65535; }},
    {"rows missing for the header's size", ImageRefusal::dataTooShort, [](BmpFile& f) { f.width = 4096; f.height = 4096; }},
    {"last row's padding missing", ImageRefusal::dataTooShort, [](BmpFile& f) { f.pixels = {1, 2, 3}; }},
    {"no pixel data", ImageRefusal::dataTooShort, [](BmpFile& f) { f.pixels.clear(); }},
    {"pixel offset at the end of the data", ImageRefusal::dataTooShort, [](BmpFile& f) { f.pixelOffset = 58; }},
    {"pixel offset beyond the data", ImageRefusal::dataTooShort, [](BmpFile& f) { f.pixelOffset = 1000; }},
    {"pixel offset near 4 GiB", ImageRefusal::dataTooShort, [](BmpFile& f) { f.pixelOffset = 0xFFFFFFF0u; }},
    {"RLE8 stream without any command", ImageRefusal::dataTooShort, [](BmpFile& f) { f.compression = 1; f.bitsPerPixel = 8; f.pixels = {}; }},
};

TEST(BmpLoader, RefusesHeadersItDoesNotDecode) {
    BmpFile base;
    base.pixels = {1, 2, 3, 0};
    BmpLoader loader;
    // The unchanged file has to decode first; otherwise the refusals below could come from the
    // base and not from the change under test.
    ASSERT_NE(loadBmp(base), nullptr);
    ASSERT_EQ(fixture::refusalOf(loader, base.bytes()), ImageRefusal::none);
    for (const Refusal& refusal : kRefusals) {
        // A new copy for each case keeps the changes from adding up.
        BmpFile file = base;
        refusal.change(file);
        EXPECT_EQ(loadBmp(file), nullptr) << refusal.name;
        const DecodeResult result = fixture::decode(loader, file.bytes());
        EXPECT_EQ(result.image, nullptr) << refusal.name;
        EXPECT_EQ(result.refusal, refusal.reason) << refusal.name << ": " << refusalText(result.refusal);
    }
}

TEST(BmpLoader, RefusesFilesShorterThanTheHeaders) {
    BmpFile file;
    file.pixels = {1, 2, 3, 0};
    const Bytes whole = file.bytes();
    BmpLoader loader;
    // 54 bytes are the 14-byte file header and the 40-byte info header. Lengths 1 to 53 are a
    // truncated header, even at length 1, where just half of the signature is there.
    for (size_t length = 0; length < 54; ++length) {
        EXPECT_EQ(fixture::load(loader, whole, length), nullptr) << "length " << length;
        EXPECT_EQ(fixture::decode(loader, whole, length).refusal,
                  length == 0 ? ImageRefusal::noData : ImageRefusal::truncatedHeader)
            << "length " << length;
    }
    // Three bytes are also too few for the headers, but a wrong signature takes precedence over
    // the missing length.
    EXPECT_EQ(fixture::refusalOf(loader, Bytes{'X', 'Y', 'Z'}), ImageRefusal::notThisFormat);
}

TEST(BmpLoader, NullOrEmptyFileDataGivesNull) {
    BmpLoader loader;
    EXPECT_EQ(loader.load(nullptr), nullptr);
    // The path does not exist, so the object is there but has no bytes; it must be refused for the
    // same reason as a null pointer.
    FileData missing("/nonexistent/shadowkit/missing.bmp");
    EXPECT_EQ(loader.load(&missing), nullptr);
    EXPECT_EQ(loader.decode(nullptr).refusal, ImageRefusal::noData);
    EXPECT_EQ(loader.decode(&missing).refusal, ImageRefusal::noData);
}

TEST(BmpLoader, LeavesTheFileDataToTheCaller) {
    BmpFile file;
    file.pixels = {1, 2, 3, 0};
    auto data = fixture::fileOf(file.bytes(), file.bytes().size());
    BmpLoader loader;
    // load returns a raw pointer that the caller owns, while the FileData stays with data. The
    // second load from the same object would fail or differ if the first had released or altered
    // it.
    std::unique_ptr<Texture> first(loader.load(data.get()));
    std::unique_ptr<Texture> second(loader.load(data.get()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rowAt(*first, 0), rowAt(*second, 0));
}

// Every prefix of a valid file: null or a whole image, never a crash or a read past the end
// (the sanitizer build checks the latter). Uncompressed files need all their rows.
TEST(BmpLoader, EveryTruncationOfValidFilesIsRefusedCleanly) {
    BmpFile rgbFile;
    rgbFile.width = 5;
    rgbFile.height = 3;
    // Five pixels take 15 bytes, padded to 16, for three rows.
    for (int i = 0; i < 3 * 16; ++i) rgbFile.pixels.push_back(uint8_t(i * 7));
    BmpFile paletteFile;
    paletteFile.width = 7;
    paletteFile.height = 2;
    paletteFile.bitsPerPixel = 4;
    for (uint32_t i = 0; i < 16; ++i) paletteFile.palette.push_back(i * 0x100000);
    // Seven 4-bit indices round up to 4 bytes, so both rows are already aligned.
    paletteFile.pixels = {0x01, 0x23, 0x45, 0x60, 0x76, 0x54, 0x32, 0x10};
    BmpFile rleFile;
    rleFile.width = 6;
    rleFile.height = 2;
    rleFile.bitsPerPixel = 8;
    rleFile.compression = 1;
    rleFile.palette.assign(256, 0x808080);
    // Holds a run, an absolute run of 3 with its padding byte, an end of line, a delta, another
    // run and the end of bitmap, so the cuts fall inside each kind of command.
    rleFile.pixels = {3, 1, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2, 1, 0, 2, 7, 0, 1};

    BmpLoader loader;
    for (const BmpFile* file : {&rgbFile, &paletteFile, &rleFile}) {
        const Bytes whole = file->bytes();
        auto complete = fixture::load(loader, whole);
        ASSERT_NE(complete, nullptr);
        // Pixels come last in the file, so this is where they start: 1078 for the run-length file.
        // Cut exactly there, the stream is empty and counts as too short; from 1079 on it has
        // begun and counts as truncated. Even the longest prefix, which lacks just the final 1, is
        // refused.
        const size_t pixelOffset = whole.size() - file->pixels.size();
        for (size_t length = 0; length < whole.size(); ++length) {
            auto image = fixture::load(loader, whole, length);
            EXPECT_EQ(image, nullptr) << "bits " << file->bitsPerPixel << " length " << length;
            // Run-length streams are only known to end early while they are decoded.
            const ImageRefusal expected = length == 0   ? ImageRefusal::noData
                                          : length < 54 ? ImageRefusal::truncatedHeader
                                          : file->compression != 0 && length > pixelOffset
                                              ? ImageRefusal::truncatedData
                                              : ImageRefusal::dataTooShort;
            EXPECT_EQ(fixture::decode(loader, whole, length).refusal, expected)
                << "bits " << file->bitsPerPixel << " length " << length;
        }
    }
}

} // namespace
