// Decoding from memory and decoding a file with its refusal reason: the loader of the
// extension, no message on stderr, the reason a program can read.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include <zlib.h>

#include <memory>

#include "TinyImages.h"
#include "files/FileSources.h"
#include "support/FreshRegistries.h"
#include "support/JpegTestCodec.h"
#include "support/PngTestCodec.h"
#include "support/TestPaths.h"
#include "texture/DecodeImage.h"
#include "texture/TextureObjects.h"

namespace {

// An uncompressed 24-bit TGA of width x 1 pixels (B, G, R each).
std::string tgaRow(int width) {
    // The header is 18 zero bytes with four set: type 2 (uncompressed true colour), the low bytes
    // of width and height, and the pixel depth. The high byte of the width stays zero, so a row
    // must be narrower than 256 pixels.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = static_cast<char>(width);
    bytes[14] = 1;
    bytes[16] = 24;
    // Pixel bytes count up from 10, so the first pixel is B 10, G 11, R 12. A row of 3 is 18 + 9 =
    // 27 bytes long; the truncation cases below rely on these sizes.
    for (int i = 0; i < width * 3; ++i) bytes += static_cast<char>(10 + i);
    return bytes;
}

// A 4 x 4 RGB PNG whose image data ends in a wrong Adler-32 (its chunk's CRC is right).
std::string pngWithBadAdler() {
    // Each of the 4 scanlines is a filter byte and 4 x 3 colour bytes, 13 in all, so 52 bytes go
    // into the compressor.
    std::vector<uint8_t> raw;
    for (int y = 0; y < 4; ++y) {
        raw.push_back(0); // no filter
        for (int i = 0; i < 12; ++i) raw.push_back(uint8_t(y * 40 + i * 7));
    }
    // compressBound gives the worst-case size, and compress then lowers size to what it wrote. The
    // vector must shrink to that before the last byte is touched, or back() would be unused
    // padding instead of the end of the Adler-32.
    std::vector<uint8_t> deflated(compressBound(uLong(raw.size())));
    uLongf size = uLongf(deflated.size());
    compress(deflated.data(), &size, raw.data(), uLong(raw.size()));
    deflated.resize(size);
    // Flipped before makeChunk wraps the data, so the chunk's CRC covers the altered byte and only
    // zlib's own check can fail.
    deflated.back() ^= 1;
    std::vector<uint8_t> file = pngtest::signature();
    for (const auto& chunk : {pngtest::makeChunk("IHDR", pngtest::ihdrData(4, 4, 8, PNG_COLOR_TYPE_RGB)),
                              pngtest::makeChunk("IDAT", deflated), pngtest::makeChunk("IEND", {})})
        file.insert(file.end(), chunk.begin(), chunk.end());
    return std::string(file.begin(), file.end());
}

// A 64 x 64 baseline JPEG of noise cut after half its bytes: it decodes, with a warning.
std::string truncatedJpeg() {
    std::vector<uint8_t> pixels(64 * 64 * 3);
    // Multiplying the index by a large odd constant scatters the values without a random
    // generator, so each run encodes the same pixels. Noise compresses badly, which keeps the
    // image data long enough for the cut at half to fall inside it, after the headers.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 2654435761u) >> 13);
    const std::vector<uint8_t> file = jpegtest::encode(pixels.data(), 64, 64, 3);
    return std::string(file.begin(), file.begin() + file.size() / 2);
}

// googletest builds a new fixture for each test, so each starts with its own empty folder, which
// is deleted when the test ends.
class DecodeImageTest : public testsupport::FreshRegistries {
protected:
    testsupport::TempDir dir;
};

TEST_F(DecodeImageTest, DecodesBytesInMemoryByTheExtensionsLoader) {
    const std::string bytes = tgaRow(3);
    ::testing::internal::CaptureStderr();
    // Both spellings must find the same loader: the lookup ignores case.
    for (const char* extension : {"tga", "TGA"}) {
        const DecodeResult result = decodeImageFromMemory(extension, bytes.data(), bytes.size());
        // ASSERT rather than EXPECT, since the lines below dereference the image.
        ASSERT_NE(result.image, nullptr) << extension;
        EXPECT_EQ(result.refusal, ImageRefusal::none);
        EXPECT_EQ(result.image->getWidth(), 3);
        EXPECT_EQ(result.image->getHeight(), 1);
        // The file stores 10, 11, 12 as B, G, R, so a leading 12 shows that the loader swapped the
        // channels to RGB order.
        EXPECT_EQ(result.image->getData()[0], 12); // R of the first pixel
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(DecodeImageTest, MemoryRefusalsComeWithTheirReason) {
    const std::string bytes = tgaRow(3);
    const std::string garbage = "not an image at all";
    // The size of 1 << 31 is one more than a 32-bit signed length can hold, while the buffer has
    // just 27 bytes: the refusal has to come from the size alone, before anything is read. The
    // last case gives 10 bytes, fewer than the 18 of a TGA header.
    const struct {
        const char* extension;
        const void* bytes;
        size_t size;
        ImageRefusal refusal;
    } cases[] = {
        {"xyz", bytes.data(), bytes.size(), ImageRefusal::noLoader},
        {nullptr, bytes.data(), bytes.size(), ImageRefusal::noLoader},
        {"tga", nullptr, 10, ImageRefusal::noData},
        {"tga", bytes.data(), 0, ImageRefusal::noData},
        {"tga", bytes.data(), size_t{1} << 31, ImageRefusal::noData},
        {"png", garbage.data(), garbage.size(), ImageRefusal::notThisFormat},
        {"tga", bytes.data(), 10, ImageRefusal::truncatedHeader},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        const DecodeResult result = decodeImageFromMemory(c.extension, c.bytes, c.size);
        EXPECT_EQ(result.image, nullptr);
        EXPECT_EQ(result.refusal, c.refusal) << (c.extension ? c.extension : "null") << " " << c.size;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The caller's bytes are decoded even where a file of that name lies on disk or in a source:
// nothing but the buffer is read.
TEST_F(DecodeImageTest, MemoryDecodingReadsNeitherDiskNorSources) {
    // The decoy bears the bare extension as its name and is 5 pixels wide, the buffer 2. A decoder
    // that took "tga" for a file name would return width 5.
    ASSERT_TRUE(testsupport::writeFile(dir.file("tga"), tgaRow(5)));
    addFolderSource(dir.path().c_str());
    const std::string bytes = tgaRow(2);
    const DecodeResult result = decodeImageFromMemory("tga", bytes.data(), bytes.size());
    ASSERT_NE(result.image, nullptr);
    EXPECT_EQ(result.image->getWidth(), 2);
}

TEST_F(DecodeImageTest, DecodesAFileFromDiskOrTheSources) {
    // writeFile does not create folders, so this one has to exist first.
    ASSERT_EQ(::mkdir(dir.file("images").c_str(), 0755), 0);
    ASSERT_TRUE(testsupport::writeFile(dir.file("images/row.tga"), tgaRow(4)));
    EXPECT_EQ(decodeImageFile(dir.file("images/row.tga").c_str()).image->getWidth(), 4);
    addFolderSource(dir.file("images").c_str());
    // The bare name has no folder in it; it is found through the source added just above.
    const DecodeResult fromSource = decodeImageFile("row.tga");
    ASSERT_NE(fromSource.image, nullptr);
    EXPECT_EQ(fromSource.image->getWidth(), 4);
}

TEST_F(DecodeImageTest, FileRefusalsComeWithTheirReasonAndNoMessage) {
    ASSERT_TRUE(testsupport::writeFile(dir.file("empty.tga"), std::string()));
    // 20 of 27 bytes keep the whole header but only 2 of the 9 pixel bytes, hence dataTooShort
    // here and not truncatedHeader as in the memory test.
    ASSERT_TRUE(testsupport::writeFile(dir.file("short.tga"), tgaRow(3).substr(0, 20)));
    ASSERT_TRUE(testsupport::writeFile(dir.file("words.png"), std::string("words")));
    ASSERT_TRUE(testsupport::writeFile(dir.file("notes.txt"), std::string("words")));
    // "noext" is never written, yet its reason is noLoader: the extension is judged before the
    // file is opened. "none.tga" has a loader, so it gets as far as the missing file and gives
    // noData.
    const struct {
        std::string path;
        ImageRefusal refusal;
    } cases[] = {
        {dir.file("none.tga"), ImageRefusal::noData},
        {dir.file("empty.tga"), ImageRefusal::noData},
        {dir.path(), ImageRefusal::noLoader}, // its dots, if any, are in folder names
        {dir.file("noext"), ImageRefusal::noLoader},
        {dir.file("notes.txt"), ImageRefusal::noLoader},
        {dir.file("words.png"), ImageRefusal::notThisFormat},
        {dir.file("short.tga"), ImageRefusal::dataTooShort},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        const DecodeResult result = decodeImageFile(c.path.c_str());
        EXPECT_EQ(result.image, nullptr) << c.path;
        EXPECT_EQ(result.refusal, c.refusal) << c.path << ": " << refusalText(result.refusal);
    }
    // A null path counts as missing data, whereas a null extension in the memory test counts as a
    // missing loader.
    EXPECT_EQ(decodeImageFile(nullptr).refusal, ImageRefusal::noData);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// libpng's and libjpeg's own lines are not printed by the silent decoders: they come back in the
// result. loadTextureImage prints the same lines, once, before its own.
TEST_F(DecodeImageTest, LibraryLinesAreCapturedNotPrinted) {
    // One case fails and one succeeds with a warning, so libraryMessages is checked both beside a
    // refusal and beside an image.
    const struct {
        const char* name;
        std::string bytes;
        bool decodes;
        ImageRefusal refusal;
        const char* lines;
    } cases[] = {
        {"adler.png", pngWithBadAdler(), false, ImageRefusal::corruptData, "libpng error: IDAT: incorrect data check\n"},
        {"cut.jpg", truncatedJpeg(), true, ImageRefusal::none, "Premature end of JPEG file\n"},
    };
    for (const auto& c : cases) {
        // The text after the first dot, so each name in the table may have only one: "adler.png"
        // gives "png".
        const std::string extension = std::string(c.name).substr(std::string(c.name).find('.') + 1);
        ASSERT_TRUE(testsupport::writeFile(dir.file(c.name), c.bytes));
        ::testing::internal::CaptureStderr();
        const DecodeResult fromMemory = decodeImageFromMemory(extension.c_str(), c.bytes.data(), c.bytes.size());
        const DecodeResult fromFile = decodeImageFile(dir.file(c.name).c_str());
        // Reading the capture also ends it, which must happen before the next one starts, as
        // googletest allows one stderr capture at a time.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
        for (const DecodeResult* result : {&fromMemory, &fromFile}) {
            EXPECT_EQ(result->image != nullptr, c.decodes) << c.name;
            EXPECT_EQ(result->refusal, c.refusal) << c.name;
            EXPECT_EQ(result->libraryMessages, c.lines) << c.name;
        }
        ::testing::internal::CaptureStderr();
        // loadTextureImage returns a raw pointer that the caller must free.
        const std::unique_ptr<Texture> loaded(loadTextureImage(dir.file(c.name).c_str()));
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded != nullptr, c.decodes) << c.name;
        // For the JPEG the library's line is all that is printed; for the PNG the "No loader" line
        // follows it, although the loader exists and it was the data that failed.
        EXPECT_EQ(printed, std::string(c.lines) + (c.decodes ? "" : "No loader for " + dir.file(c.name) + " !!!\n"));
    }
}

} // namespace
