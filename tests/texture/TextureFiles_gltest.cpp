// Texture objects made from real image files through the default loaders.
#include "texture/TextureObjects.h"

#include <cstdint>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "ProceduralGl.h"
#include "TinyImages.h"
#include "files/FileSources.h"
#include "glext/GlExtensions.h"
#include "support/GlTestMain.h"
#include "support/TestPaths.h"

namespace {

using procgl::level;
using procgl::parameter;

class TextureFiles : public ::testing::Test {
protected:
    // The context has to exist before the entry points are loaded, and errors left from earlier
    // are cleared so that each test's glGetError checks see only its own calls.
    void SetUp() override {
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        procgl::clearErrors();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir.file(name);
        // EXPECT rather than ASSERT, because gtest's fatal checks can only be used in functions
        // that return void.
        EXPECT_TRUE(testsupport::writeFile(path, bytes));
        return path;
    }

    testsupport::TempDir dir;
};

// Appends the low byte first, as both file formats store their numbers: 0x1234 becomes 34 12.
void append16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, which keeps the whole value little-endian: 54 becomes 36 00 00 00.
void append32(std::string& bytes, uint32_t value) {
    append16(bytes, value & 0xFFFF);
    append16(bytes, value >> 16);
}

// The stored rows of both files below, blue-green-red, bottom row first.
const uint8_t kStoredBgr[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
// What GL holds: red-green-blue, the stored bottom row as row 0.
const std::vector<uint8_t> kExpectedRgb = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};

// A 2 x 2 24-bit uncompressed bitmap: rows padded to 4 bytes.
std::string bmp2x2() {
    std::string bytes = "BM";
    // The file size: 54 header bytes (14 for the file header, 40 for the info header) plus two
    // rows of 8 bytes. The same 54 is written below as the offset of the pixels.
    append32(bytes, 54 + 16);
    append32(bytes, 0);
    append32(bytes, 54);
    // Info header size, width and height. A positive height means that the bottom row is stored
    // first.
    for (uint32_t field : {40u, 2u, 2u}) append32(bytes, field);
    append16(bytes, 1);
    append16(bytes, 24);
    // No compression, 16 bytes of pixels, the resolution in pixels per metre for both axes, and no
    // palette.
    for (uint32_t field : {0u, 16u, 2835u, 2835u, 0u, 0u}) append32(bytes, field);
    for (const uint8_t* row : kStoredBgr) {
        bytes.append(reinterpret_cast<const char*>(row), 6);
        // Two pixels take 6 bytes, so 2 more bring the row to a multiple of 4.
        bytes.append(2, '\0');
    }
    return bytes;
}

// A 2 x 2 24-bit uncompressed TGA with its origin at the bottom left.
std::string tga2x2() {
    // The zeroed start of the 18-byte header: no id field and no colour map. Byte 2 is then set to
    // 2, uncompressed true colour, and width, height, depth and descriptor follow.
    std::string bytes(12, '\0');
    bytes[2] = 2;
    append16(bytes, 2);
    append16(bytes, 2);
    bytes += static_cast<char>(24);
    // A descriptor of 0 puts the origin at the bottom left. TGA rows have no padding, so the
    // 6-byte rows follow directly.
    bytes += '\0';
    for (const uint8_t* row : kStoredBgr) bytes.append(reinterpret_cast<const char*>(row), 6);
    return bytes;
}

TEST_F(TextureFiles, BmpAndTgaPixels) {
    // The upper-case extension checks that the loader is found whatever the case.
    const std::string files[] = {write("image.BMP", bmp2x2()), write("image.tga", tga2x2())};
    for (const std::string& path : files) {
        const GLuint name = createTexture2D(false, path.c_str());
        ASSERT_NE(name, 0u) << path;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << path;
        // 2 * 2 * 3 = 12 bytes. readBack packs rows tightly; with an alignment of 4 each 6-byte
        // row would take 8.
        EXPECT_EQ(procgl::readBack(GL_TEXTURE_2D, 0, GL_RGB, 12), kExpectedRgb) << path;
    }
}

TEST_F(TextureFiles, PngWithTheWholeChain) {
    SKIP_WITHOUT_CORPUS();
    const struct {
        const char* name;
        GLint internalFormat;
    } cases[] = {
        {"basn2c08.png", 3},        // RGB
        {"basn6a08.png", 4},        // RGBA
        {"basn4a08.png", GL_ALPHA}, // grey with alpha keeps the alpha
    };
    for (const auto& c : cases) {
        const std::string path = testsupport::corpusDir() + "/png/" + c.name;
        const GLuint name = createTexture2D(true, path.c_str());
        ASSERT_NE(name, 0u) << c.name;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat) << c.name;
        // A 32-texel image has six levels: 32, 16, 8, 4, 2 and 1.
        for (GLint index = 0, size = 32; index < 6; ++index, size /= 2)
            EXPECT_EQ(level(GL_TEXTURE_2D, index, GL_TEXTURE_WIDTH), size) << c.name;
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    }
}

// The bare file name can be opened because the corpus folder was added as a source first.
TEST_F(TextureFiles, NameFoundUnderAFolderSource) {
    SKIP_WITHOUT_CORPUS();
    ASSERT_TRUE(addFolderSource((testsupport::corpusDir() + "/png").c_str()));
    EXPECT_NE(createTexture2D(false, "basn2c08.png"), 0u);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 32);
}

class CompressedFiles : public TextureFiles {
protected:
    void SetUp() override {
        TextureFiles::SetUp();
        // Checked after the base set-up, which loads this pointer; skipping in SetUp keeps the
        // test bodies from running.
        if (glCompressedTexImage2DARB == nullptr) GTEST_SKIP() << "no compressed textures";
    }
};

TEST_F(CompressedFiles, DdsChainIsTheFilesOwn) {
    const std::string path = write("chain.DDS", tiny::ddsDxt1(8, 8, 4, 0));
    const GLuint name = createTexture2D(true, path.c_str());
    ASSERT_NE(name, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Although a mipmap was asked for, GL must not generate levels, since they come from the file.
    EXPECT_EQ(parameter(GL_TEXTURE_2D, 0x8191 /* GL_GENERATE_MIPMAP */), GL_FALSE);
    // DXT1 stores each 4 x 4 block in 8 bytes: 8 x 8 is four blocks, 32 bytes, while 4 x 4, 2 x 2
    // and 1 x 1 still take one whole block each.
    const GLint sizes[] = {32, 8, 8, 8};
    for (GLint index = 0; index < 4; ++index) {
        EXPECT_EQ(level(GL_TEXTURE_2D, index, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), sizes[index]);
        EXPECT_EQ(level(GL_TEXTURE_2D, index, GL_TEXTURE_WIDTH), 8 >> index);
    }
}

TEST_F(CompressedFiles, CubeMapFromSixDdsFiles) {
    std::vector<std::string> paths;
    std::vector<const char*> pointers;
    for (int face = 0; face < 6; ++face)
        paths.push_back(write("face" + std::to_string(face) + ".dds", tiny::ddsDxt1(4, 4, 3, 0)));
    // A separate loop, because adding to paths can move its strings and leave earlier c_str()
    // pointers dangling.
    for (const std::string& path : paths) pointers.push_back(path.c_str());
    const GLuint name = createCubeMap(true, pointers.data());
    ASSERT_NE(name, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    for (int face = 0; face < 6; ++face) {
        // The six face targets have consecutive values, so the face number can be added to the
        // first.
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        EXPECT_EQ(level(target, 0, GL_TEXTURE_WIDTH), 4) << face;
        // Level 2 of a 4 x 4 face is 1 x 1, so the chain reached its end on every face.
        EXPECT_EQ(level(target, 2, GL_TEXTURE_WIDTH), 1) << face;
    }
}

} // namespace
