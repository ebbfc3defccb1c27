/*
 * Builds small TGA files in memory, runs them through the loader and compares exact output bytes,
 * component counts or refusal reasons. A default TgaFile describes one uncompressed 24-bit
 * true-colour pixel, and each test changes only the fields it is about. Stored colours are blue,
 * green, red and come out as red, green, blue; row 0 of the output is the bottom of the picture.
 * Accepted layouts are tested first, then a table of refusals, each made by altering a file that
 * loads, and finally every shortened prefix of two valid files.
 */
#include <gtest/gtest.h>

#include "loaders/TgaLoader.h"
#include "support/TgaFixture.h"

using fixture::Bytes;
using fixture::loadTga;
using fixture::pixelAt;
using fixture::rowAt;
using fixture::TgaFile;

namespace {

// Twelve different byte values, so a mix-up of channels, pixels or rows each gives a different
// result. Only the descriptor varies between callers.
TgaFile twoByTwoTrueColour(int descriptor) {
    TgaFile file;
    file.width = 2;
    file.height = 2;
    file.descriptor = descriptor;
    file.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // no row padding
    return file;
}

// Descriptor 0 means the first stored row is the bottom one. Stored bytes 1 to 6 become row 0 as
// 3, 2, 1, 6, 5, 4: swapped within each pixel, with the pixels in order.
TEST(TgaLoader, TrueColourRowsAreSwappedToRgbBottomRowFirst) {
    auto image = loadTga(twoByTwoTrueColour(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getNumComponents(), 3);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(rowAt(*image, 1), (Bytes{9, 8, 7, 12, 11, 10}));
}

// Bit 5 (0x20) marks a top origin. The same first stored row now lands in row 1, the upper one,
// and the bytes inside it are unchanged.
TEST(TgaLoader, TopOriginPutsTheFirstStoredRowOnTop) {
    auto image = loadTga(twoByTwoTrueColour(0x20));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rowAt(*image, 1), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(rowAt(*image, 0), (Bytes{9, 8, 7, 12, 11, 10}));
}

// Bit 4 (right-to-left) is not read: pixels keep their stored order in every row.
TEST(TgaLoader, RightToLeftBitKeepsTheStoredOrder) {
    // Honouring the bit would give 6, 5, 4, 3, 2, 1 in row 0.
    auto image = loadTga(twoByTwoTrueColour(0x10));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(rowAt(*image, 1), (Bytes{9, 8, 7, 12, 11, 10}));
    // Both bits set: the rows still trade places for bit 5, which shows that ignoring bit 4 does
    // not lose the vertical origin.
    auto both = loadTga(twoByTwoTrueColour(0x30));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(rowAt(*both, 1), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(rowAt(*both, 0), (Bytes{9, 8, 7, 12, 11, 10}));
}

TEST(TgaLoader, IdFieldIsSkipped) {
    TgaFile file;
    file.id = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    file.pixels = {1, 2, 3};
    const Bytes bytes = file.bytes();
    // 18 header bytes plus 5 id bytes. The check is on the fixture: if it left out the id, the
    // test would pass without anything to skip.
    ASSERT_EQ(bytes[23], 1); // pixel data at offset 23
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(*image, 0, 0), (Bytes{3, 2, 1}));
}

// Only the three colours are swapped; the fourth byte stays in place, so 1, 2, 3, 4 becomes 3, 2,
// 1, 4.
TEST(TgaLoader, ThirtyTwoBitKeepsTheStoredAlpha) {
    TgaFile file;
    file.pixelDepth = 32;
    file.width = 2;
    file.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getNumComponents(), 4);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST(TgaLoader, ColourMappedWithTwentyFourBitEntries) {
    TgaFile file;
    file.imageType = 1;
    file.colourMapType = 1;
    file.entrySize = 24;
    file.pixelDepth = 8;
    file.width = 3;
    file.colourMap = {10, 20, 30, 40, 50, 60};
    // The indices don't run in stored order, so a loader that copied the map straight out would
    // fail. Index 1 selects 40, 50, 60, which comes out as 60, 50, 40.
    file.pixels = {1, 0, 1};
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getNumComponents(), 3);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{60, 50, 40, 30, 20, 10, 60, 50, 40}));
}

// The alpha comes from the map entry, not from the pixel, so the number of components follows the
// entry size although the pixels have 8 bits.
TEST(TgaLoader, ColourMappedWithThirtyTwoBitEntriesHasAlpha) {
    TgaFile file;
    file.imageType = 1;
    file.colourMapType = 1;
    file.entrySize = 32;
    file.pixelDepth = 8;
    file.width = 2;
    file.colourMap = {10, 20, 30, 40, 50, 60, 70, 80};
    file.pixels = {0, 1};
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getNumComponents(), 4);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{30, 20, 10, 40, 70, 60, 50, 80}));
}

// Both sizes take two bytes per entry. The attribute bit in the second entry must neither add an
// alpha channel nor tint the colour: 0x801F has 31 in its low five bits and gives pure blue.
TEST(TgaLoader, ColourMapEntriesOfFifteenAndSixteenBits) {
    for (int entrySize : {15, 16}) {
        TgaFile file;
        file.imageType = 1;
        file.colourMapType = 1;
        file.entrySize = entrySize;
        file.pixelDepth = 8;
        file.width = 2;
        fixture::write16(file.colourMap, 0x7C00); // red
        fixture::write16(file.colourMap, 0x801F); // blue, attribute bit set
        file.pixels = {0, 1};
        auto image = loadTga(file);
        ASSERT_NE(image, nullptr) << entrySize;
        EXPECT_EQ(image->getNumComponents(), 3);
        EXPECT_EQ(rowAt(*image, 0), (Bytes{255, 0, 0, 0, 0, 255})) << entrySize;
    }
}

// The header's first entry index is not read: value v selects the v-th stored entry.
TEST(TgaLoader, FirstColourMapEntryIndexIsNotRead) {
    TgaFile file;
    file.imageType = 1;
    file.colourMapType = 1;
    file.entrySize = 24;
    file.pixelDepth = 8;
    // If the first index were subtracted, the pixel value 39 would select the first entry and give
    // 3, 2, 1. Instead it is out of range and turns black without a refusal of the file.
    file.firstEntry = 39;
    file.width = 3;
    file.colourMap = {1, 2, 3, 4, 5, 6};
    file.pixels = {0, 1, 39}; // 39 is past the two stored entries: black
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{3, 2, 1, 6, 5, 4, 0, 0, 0}));
}

TEST(TgaLoader, ColourMapBeyond256EntriesKeepsTheFirstAndStepsOverTheRest) {
    TgaFile file;
    file.imageType = 1;
    file.colourMapType = 1;
    file.entrySize = 24;
    file.pixelDepth = 8;
    file.width = 2;
    // Entry i stores its low byte as blue and its high part as red, so entries from 256 on are
    // told apart by a red of 1. If entry 263 overwrote entry 7, the second pixel would be 1, 0, 7.
    // All 900 map bytes must also be stepped over, not just the 768 that are kept, or map bytes
    // would be read as indices.
    for (int i = 0; i < 300; ++i) fixture::append(file.colourMap, {i & 0xFF, 0, i >> 8});
    file.pixels = {255, 7};
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{0, 0, 255, 0, 0, 7}));
}

TEST(TgaLoader, GreyscaleGivesEqualRedGreenBlue) {
    TgaFile file;
    file.imageType = 3;
    file.pixelDepth = 8;
    file.width = 3;
    file.pixels = {0, 128, 255};
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getNumComponents(), 3);
    EXPECT_EQ(rowAt(*image, 0), (Bytes{0, 0, 0, 128, 128, 128, 255, 255, 255}));
}

// 16-bit pixels: blue in bits 0-4, green 5-9, red 10-14, each c * 255 / 31; bit 15 unread.
TEST(TgaLoader, SixteenBitConversionWidensEachChannel) {
    // The division truncates. 0x1234 holds red 4, green 17 and blue 20, which give 32, 139 and 164
    // (from 32.9, 139.8 and 164.5). The value 16 in 0x4210 tells this formula from bit repetition,
    // which would give 132 and not 131. 0xFFFF and 0x8000 repeat 0x7FFF and 0x0000 with the top
    // bit set, to show that it has no effect.
    struct Case { uint16_t value; Bytes rgb; };
    const Case cases[] = {
        {0x0000, {0, 0, 0}},       {0x7FFF, {255, 255, 255}}, {0xFFFF, {255, 255, 255}},
        {0x7C00, {255, 0, 0}},     {0x03E0, {0, 255, 0}},     {0x001F, {0, 0, 255}},
        {0x0421, {8, 8, 8}},       {0x0C63, {24, 24, 24}},    {0x4210, {131, 131, 131}},
        {0x8000, {0, 0, 0}},       {0x3DEF, {123, 123, 123}}, {0x1234, {32, 139, 164}},
    };
    // A depth of 15 is still stored in two bytes, so both depths must give the same colours for
    // the same value.
    for (int depth : {15, 16}) {
        for (const Case& c : cases) {
            TgaFile file;
            file.pixelDepth = depth;
            fixture::write16(file.pixels, c.value);
            auto image = loadTga(file);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->getNumComponents(), 3);
            // std::hex stays in force on the stream, so std::dec is needed before the depth is
            // printed.
            EXPECT_EQ(pixelAt(*image, 0, 0), c.rgb) << std::hex << c.value << " depth " << std::dec << depth;
        }
    }
}

TEST(TgaLoader, TrueColourWithAColourMapStepsOverTheMap) {
    TgaFile file;
    file.colourMapType = 1;
    // An entry of 15 bits takes two bytes, so the size must be rounded up. Taking 15 / 8 = 1 byte
    // would start the pixel inside the map, and the 0xEE bytes there would give a colour other
    // than blue.
    file.entrySize = 15;
    file.pixelDepth = 16;
    file.colourMap = {0xEE, 0xEE, 0xEE, 0xEE};
    fixture::write16(file.pixels, 0x001F);
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(*image, 0, 0), (Bytes{0, 0, 255}));
}

TEST(TgaLoader, TrailingBytesAreIgnored) {
    TgaFile file;
    // One 24-bit pixel uses three bytes; the four that follow must not count as an error.
    file.pixels = {1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE};
    auto image = loadTga(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(*image, 0, 0), (Bytes{3, 2, 1}));
}

// The change is a plain function pointer, so a lambda in the table can't capture anything.
struct Refusal {
    const char* name;
    ImageRefusal reason;
    void (*change)(TgaFile&);
};

// Turns a file into a one-pixel colour-mapped image with a single 24-bit entry, a combination the
// loader accepts. Callers then break one property or enlarge it. It overwrites the map and the
// pixels, so it has to be called before a caller sets its own.
void colourMapped(TgaFile& f) {
    f.imageType = 1;
    f.colourMapType = 1;
    f.entrySize = 24;
    f.pixelDepth = 8;
    f.colourMap = {1, 2, 3};
    f.pixels = {0};
}

// The reasons also fix the order of the loader's checks. At 65535 x 65535 with 32 bits the image
// needs about 17 billion bytes and the file has three, yet the answer is imageTooLarge: the limit
// comes before the data. At 4096 x 4096 the image is 48 MiB, below the limit, so the missing data
// is reported. A map said to hold two 24-bit entries needs 6 bytes where 4 remain, hence
// truncatedHeader. In the last row one packet covers at most 128 of 1000 pixels.
const Refusal kRefusals[] = {
    {"type 0 (no image data)", ImageRefusal::unsupportedVariant, [](TgaFile& f) { f.imageType = 0; }},
    {"type 4", ImageRefusal::notThisFormat, [](TgaFile& f) { f.imageType = 4; }},
    {"type 5", ImageRefusal::notThisFormat, [](TgaFile& f) { f.imageType = 5; }},
    {"type 8", ImageRefusal::notThisFormat, [](TgaFile& f) { f.imageType = 8; }},
    {"type 12", ImageRefusal::notThisFormat, [](TgaFile& f) { f.imageType = 12; }},
    {"type 32 (Huffman)", ImageRefusal::unsupportedVariant, [](TgaFile& f) { f.imageType = 32; }},
    {"type 33 (Huffman, quadtree)", ImageRefusal::unsupportedVariant, [](TgaFile& f) { f.imageType = 33; }},
    {"type 130", ImageRefusal::notThisFormat, [](TgaFile& f) { f.imageType = 130; }},
    {"depth 1", ImageRefusal::invalidHeader, [](TgaFile& f) { f.pixelDepth = 1; }},
    {"depth 4", ImageRefusal::invalidHeader, [](TgaFile& f) { f.pixelDepth = 4; }},
    {"depth 12", ImageRefusal::invalidHeader, [](TgaFile& f) { f.pixelDepth = 12; }},
    {"depth 0", ImageRefusal::invalidHeader, [](TgaFile& f) { f.pixelDepth = 0; }},
    {"depth 48", ImageRefusal::invalidHeader, [](TgaFile& f) { f.pixelDepth = 48; }},
    {"true colour of 8 bits", ImageRefusal::unsupportedVariant, [](TgaFile& f) { f.pixelDepth = 8; }},
    {"greyscale of 16 bits (grey and alpha)", ImageRefusal::unsupportedVariant, [](TgaFile& f) { f.imageType = 3; f.pixelDepth = 16; }},
    {"greyscale of 24 bits", ImageRefusal::unsupportedVariant, [](TgaFile& f) { f.imageType = 11; }},
    {"colour-mapped with 16-bit indices", ImageRefusal::unsupportedVariant, [](TgaFile& f) { colourMapped(f); f.pixelDepth = 16; f.pixels = {0, 0}; }},
    {"colour-mapped with 24-bit pixels", ImageRefusal::unsupportedVariant, [](TgaFile& f) { colourMapped(f); f.pixelDepth = 24; }},
    {"colour-mapped with entry size 0", ImageRefusal::invalidHeader, [](TgaFile& f) { colourMapped(f); f.entrySize = 0; f.colourMap.clear(); }},
    {"colour-mapped with entry size 8", ImageRefusal::invalidHeader, [](TgaFile& f) { colourMapped(f); f.entrySize = 8; }},
    {"RLE colour-mapped with entry size 0", ImageRefusal::invalidHeader, [](TgaFile& f) { colourMapped(f); f.imageType = 9; f.entrySize = 0; }},
    {"width 0", ImageRefusal::badDimensions, [](TgaFile& f) { f.width = 0; }},
    {"height 0", ImageRefusal::badDimensions, [](TgaFile& f) { f.height = 0; }},
    {"image above 1 GiB", ImageRefusal::imageTooLarge, [](TgaFile& f) { f.width = 65535; f.height = 65535; f.pixelDepth = 32; }},
    {"pixels missing for the header's size", ImageRefusal::dataTooShort, [](TgaFile& f) { f.width = 4096; f.height = 4096; }},
    {"last pixel cut short", ImageRefusal::dataTooShort, [](TgaFile& f) { f.pixels = {1, 2}; }},
    {"no pixel data", ImageRefusal::dataTooShort, [](TgaFile& f) { f.pixels.clear(); }},
    {"id beyond the data", ImageRefusal::truncatedHeader, [](TgaFile& f) { f.idLength = 200; }},
    {"colour map beyond the data", ImageRefusal::truncatedHeader, [](TgaFile& f) { colourMapped(f); f.mapLength = 2; }},
    {"colour map of 65535 entries beyond the data", ImageRefusal::truncatedHeader, [](TgaFile& f) { colourMapped(f); f.mapLength = 65535; }},
    {"unused colour map beyond the data", ImageRefusal::truncatedHeader, [](TgaFile& f) { f.colourMapType = 1; f.entrySize = 24; f.mapLength = 2; }},
    {"RLE data too short for the image", ImageRefusal::dataTooShort, [](TgaFile& f) { f.imageType = 10; f.width = 1000; f.pixels = {0xFF, 1, 2, 3}; }},
};

TEST(TgaLoader, RefusesHeadersItDoesNotDecode) {
    TgaFile base;
    base.pixels = {1, 2, 3};
    // The unchanged file must load first; otherwise a refusal below could come from the base and
    // not from the change.
    ASSERT_NE(loadTga(base), nullptr);
    ASSERT_EQ(fixture::tgaRefusal(base), ImageRefusal::none);
    for (const Refusal& refusal : kRefusals) {
        // A fresh copy for each row, so that changes don't add up.
        TgaFile file = base;
        refusal.change(file);
        EXPECT_EQ(loadTga(file), nullptr) << refusal.name;
        // The file is decoded again for its reason, since load reports a refusal only as null.
        const ImageRefusal reason = fixture::tgaRefusal(file);
        EXPECT_EQ(reason, refusal.reason) << refusal.name << ": " << refusalText(reason);
    }
}

TEST(TgaLoader, AcceptsEveryListedCombination) {
    // An entry size of 0 stands for no colour map. Four components come only from 32-bit pixels or
    // 32-bit map entries; the rest give three, greyscale included.
    struct Combination { int type; int depth; int entrySize; int components; };
    const Combination accepted[] = {
        {1, 8, 15, 3}, {1, 8, 16, 3}, {1, 8, 24, 3}, {1, 8, 32, 4}, {9, 8, 15, 3}, {9, 8, 16, 3},
        {9, 8, 24, 3}, {9, 8, 32, 4}, {2, 15, 0, 3}, {2, 16, 0, 3}, {2, 24, 0, 3}, {2, 32, 0, 4},
        {10, 15, 0, 3}, {10, 16, 0, 3}, {10, 24, 0, 3}, {10, 32, 0, 4}, {3, 8, 0, 3}, {11, 8, 0, 3},
    };
    for (const Combination& c : accepted) {
        TgaFile file;
        file.imageType = c.type;
        file.pixelDepth = c.depth;
        file.entrySize = c.entrySize;
        // One zeroed entry, rounded up to whole bytes: 15 and 16 bits take 2, 24 takes 3 and 32
        // takes 4. The zero index below selects it.
        if (c.entrySize) file.colourMap.assign((c.entrySize + 7) / 8, 0);
        const int bytesPerPixel = (c.depth + 7) / 8;
        // Types 9 to 11 are run-length coded, so a packet header must come before the pixel. 0x80
        // has the run bit set and a count field of 0, which means one pixel.
        if (c.type >= 9) file.pixels.push_back(0x80);
        // Grows from the current size, so the packet header pushed above is kept and one whole
        // pixel follows it.
        file.pixels.resize(file.pixels.size() + bytesPerPixel, 0);
        auto image = loadTga(file);
        ASSERT_NE(image, nullptr) << "type " << c.type << " depth " << c.depth;
        EXPECT_EQ(image->getNumComponents(), c.components) << "type " << c.type << " depth " << c.depth;
    }
}

TEST(TgaLoader, RefusesFilesShorterThanTheHeader) {
    TgaFile file;
    file.pixels = {1, 2, 3};
    const Bytes whole = file.bytes();
    TgaLoader loader;
    // Lengths 0 to 17, all below the 18-byte header. An empty file has its own reason, noData, and
    // from one byte on the header counts as cut short.
    for (size_t length = 0; length < 18; ++length) {
        EXPECT_EQ(fixture::load(loader, whole, length), nullptr) << "length " << length;
        EXPECT_EQ(fixture::decode(loader, whole, length).refusal,
                  length == 0 ? ImageRefusal::noData : ImageRefusal::truncatedHeader)
            << "length " << length;
    }
    // A null file is refused like an empty one, so callers may pass on a failed read without a
    // check.
    EXPECT_EQ(loader.load(nullptr), nullptr);
    EXPECT_EQ(loader.decode(nullptr).refusal, ImageRefusal::noData);
}

// Every prefix of a valid file is refused cleanly (the sanitizer build checks the reads).
TEST(TgaLoader, EveryTruncationOfValidFilesIsRefusedCleanly) {
    TgaFile trueColour;
    trueColour.width = 3;
    trueColour.height = 2;
    trueColour.id = {9, 9, 9};
    // 3 x 2 pixels of 3 bytes: exactly the 18 bytes needed, so a prefix lacking even one byte is
    // too short.
    for (int i = 0; i < 18; ++i) trueColour.pixels.push_back(uint8_t(i));
    TgaFile mapped;
    colourMapped(mapped);
    mapped.imageType = 9;
    mapped.width = 4;
    mapped.height = 2;
    mapped.colourMap = {1, 2, 3, 4, 5, 6};
    // Three packets fill the 4 x 2 image: 0x82 repeats index 1 three times, 0x02 is followed by
    // three literal indices, and 0x81 repeats index 1 twice, 3 + 3 + 2 = 8. The second packet runs
    // over the end of the first row, so packets across rows are covered as well.
    mapped.pixels = {0x82, 1, 0x02, 0, 1, 0, 0x81, 1};
    TgaLoader loader;
    for (const TgaFile* file : {&trueColour, &mapped}) {
        const Bytes whole = file->bytes();
        // The whole file must load, or the refusals of its prefixes would prove nothing.
        ASSERT_NE(fixture::load(loader, whole), nullptr);
        // Counted back from the end, which works because the pixels come last in the file.
        // Everything before this offset is header, id and colour map.
        const size_t pixelStart = whole.size() - file->pixels.size();
        for (size_t length = 0; length < whole.size(); ++length) {
            EXPECT_EQ(fixture::load(loader, whole, length), nullptr)
                << "type " << file->imageType << " length " << length;
            // A run-length stream long enough for its packets at their best is decoded first.
            const DecodeResult result = fixture::decode(loader, whole, length);
            // Two bytes of run-length data, a header and an index, could describe up to 128
            // pixels, more than the 8 needed. From there on the size check can't rule the file
            // out, and the shortage shows only while decoding, as truncatedData. With none or one
            // of those bytes it is dataTooShort. Uncompressed data is measured exactly, so the
            // true-colour file gives dataTooShort for every prefix that reaches its pixels.
            const ImageRefusal expected = length == 0           ? ImageRefusal::noData
                                          : length < pixelStart ? ImageRefusal::truncatedHeader
                                          : file->imageType >= 9 && length >= pixelStart + 2
                                              ? ImageRefusal::truncatedData
                                              : ImageRefusal::dataTooShort;
            EXPECT_EQ(result.refusal, expected) << "type " << file->imageType << " length " << length;
        }
    }
}

} // namespace
