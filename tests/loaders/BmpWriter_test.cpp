/*
 * Holds a BMP encoder to three measures: pixels that come back unchanged through the loader,
 * header bytes worked out by hand, and an empty result for sizes or pixels it cannot take. The
 * file writer is then compared with the encoder's own bytes, so the tests on disk look only at
 * content, mode, replacement and failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files/FileData.h"
#include "loaders/BmpLoader.h"
#include "loaders/BmpWriter.h"
#include "support/FixtureBytes.h"
#include "support/TestPaths.h"

using fixture::Bytes;

namespace {

// The factor 37 is odd, so 256 bytes in a row are all different and swapped channels or shifted
// rows show up.
Bytes picture(int width, int height) {
    Bytes rgb;
    for (int i = 0; i < width * height * 3; ++i) rgb.push_back(uint8_t(i * 37 + 11));
    return rgb;
}

// The mask can only be read by setting it, so it is 0 for a moment, for the whole process.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Little-endian; at + 3 must lie inside bytes.
uint32_t field32(const Bytes& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

TEST(BmpWriter, ReadsBackThroughTheLoaderForEveryRowPadding) {
    // Rows of 3, 6, 9 and 12 bytes need 1, 2, 3 and 0 bytes of padding; 127 pixels make 381 bytes
    // and need 3.
    for (int width : {1, 2, 3, 4, 5, 127}) {
        const int height = 3;
        const Bytes rgb = picture(width, height);
        const Bytes file = encodeBmp(width, height, rgb.data());
        BmpLoader loader;
        auto image = fixture::load(loader, file);
        ASSERT_NE(image, nullptr) << width;
        EXPECT_EQ(image->getNumComponents(), 3);
        EXPECT_EQ(Bytes(image->getData(), image->getData() + rgb.size()), rgb) << "width " << width;
    }
}

TEST(BmpWriter, WritesA24BitBottomUpWindowsHeader) {
    const Bytes rgb = {10, 20, 30, 40, 50, 60};
    const Bytes file = encodeBmp(1, 2, rgb.data());
    ASSERT_EQ(file.size(), 54u + 2 * 4);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(field32(file, 2), file.size());
    EXPECT_EQ(field32(file, 10), 54u);
    EXPECT_EQ(field32(file, 14), 40u);
    EXPECT_EQ(field32(file, 18), 1u);
    EXPECT_EQ(field32(file, 22), 2u); // positive: bottom-up
    EXPECT_EQ(file[26] | file[27] << 8, 1);
    EXPECT_EQ(file[28] | file[29] << 8, 24);
    EXPECT_EQ(field32(file, 30), 0u);
    EXPECT_EQ(field32(file, 34), 8u);
    // Row 0 first, blue-green-red, padded with zeros to 4 bytes.
    EXPECT_EQ(Bytes(file.begin() + 54, file.end()), (Bytes{30, 20, 10, 0, 60, 50, 40, 0}));
}

TEST(BmpWriter, RefusesSizesNoImageMayHave) {
    const Bytes rgb = picture(2, 2);
    // The buffer holds only 2x2 pixels, so a size must be refused before any pixel is read.
    const int sizes[][2] = {{0, 1}, {1, 0}, {-1, 1}, {1, -1}, {65536, 1}, {1, 65536}, {65535, 65535}};
    for (const auto& size : sizes)
        EXPECT_TRUE(encodeBmp(size[0], size[1], rgb.data()).empty()) << size[0] << "x" << size[1];
    EXPECT_TRUE(encodeBmp(1, 1, nullptr).empty());
}

TEST(BmpWriter, WritesTheFileWithMode0644) {
    testsupport::TempDir temp;
    const std::string path = temp.file("out.bmp");
    const Bytes rgb = picture(3, 2);
    ASSERT_TRUE(writeBmp(path.c_str(), 3, 2, rgb.data()));
    FileData data(path.c_str());
    ASSERT_TRUE(data.isOk());
    EXPECT_EQ(Bytes(data.getPtr(0), data.getPtr(0) + data.getLength()), encodeBmp(3, 2, rgb.data()));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u & ~currentUmask());

    // An existing file is replaced whole.
    const Bytes small = picture(1, 1);
    ASSERT_TRUE(writeBmp(path.c_str(), 1, 1, small.data()));
    FileData again(path.c_str());
    // 54 header bytes and one padded row of 4; the 3x2 file before it had 78, so a leftover tail
    // would show.
    EXPECT_EQ(again.getLength(), 58);
}

TEST(BmpWriter, FailsWhereTheFileCannotBeWritten) {
    testsupport::TempDir temp;
    const Bytes rgb = picture(1, 1);
    EXPECT_FALSE(writeBmp(temp.file("missing/folder/out.bmp").c_str(), 1, 1, rgb.data()));
    EXPECT_FALSE(writeBmp(temp.path().c_str(), 1, 1, rgb.data())); // a folder
    EXPECT_FALSE(writeBmp(nullptr, 1, 1, rgb.data()));
    EXPECT_FALSE(writeBmp(temp.file("bad.bmp").c_str(), 0, 1, rgb.data()));
    struct stat info;
    EXPECT_NE(::stat(temp.file("bad.bmp").c_str(), &info), 0); // nothing created for a bad size
}

} // namespace
