// DDS images uploaded into real GL textures (Mesa): compressed mip chains level by level,
// uncompressed images read back, cube-map faces.

#include <memory>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "BoundTexture.h"
#include "glext/GlExtensions.h"
#include "loaders/DdsLoader.h"
#include "support/DdsTestFile.h"

using namespace ddstest;

namespace {

using Bytes = std::vector<uint8_t>;

// Loads DDS images, uploads them to GL textures and asks GL what it holds. Compressed images are
// compared by the size of their levels, and the mip chains also by their bytes; uncompressed ones
// are read back as pixels. The fixture prepares the entry points and clears old errors before each
// test, and every test ends a texture's checks with glGetError, so a GL call that failed silently
// still fails the test.
class DdsUpload : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: the two function pointers checked below are filled in by it. A fatal
        // failure in SetUp keeps the test body from running.
        loadGlEntryPoints();
        ASSERT_TRUE(extensionSupported("GL_EXT_texture_compression_s3tc"));
        ASSERT_NE(glCompressedTexImage2DARB, nullptr);
        ASSERT_NE(glGetCompressedTexImageARB, nullptr);
        // GL keeps errors until they are read, so one left by an earlier test would otherwise be
        // blamed on this one.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

struct ChainCase {
    uint32_t fourCC;
    uint32_t pixelFlags;
    GLint format;
    uint32_t blockBytes;
};

// Each level as GL holds it: its compressed size and, read back, the file's bytes.
TEST_F(DdsUpload, CompressedMipChainsLevelByLevel) {
    const ChainCase cases[] = {
        {kDxt1, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8},
        {kDxt1, kPfAlphaPixels, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8},
        {kDxt3, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16},
        {kDxt5, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.format);
        // 32 x 8: levels 32x8, 16x4, 8x2, 4x1, 2x1, 1x1.
        const uint32_t blocks[] = {16, 4, 2, 1, 1, 1};
        // The chain has 25 blocks: 200 bytes for DXT1 and 400 for DXT3 and DXT5.
        size_t total = 0;
        for (uint32_t count : blocks) total += count * c.blockBytes;
        Header header = compressedHeader(c.fourCC, 32, 8, 16 * c.blockBytes, 6);
        header.pixelFlags |= c.pixelFlags;
        const Bytes data = patternBytes(total);
        auto image = load(ddsBytes(header, data));
        ASSERT_NE(image, nullptr);

        BoundTexture texture(GL_TEXTURE_2D);
        EXPECT_TRUE(image->upload(GL_TEXTURE_2D, true));
        // Levels follow each other without gaps, so the running offset is where the next one
        // starts in the file data.
        size_t offset = 0;
        for (GLint level = 0; level < 6; ++level) {
            GLint compressed = 0, size = 0, internalFormat = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED, &compressed);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT,
                                     &internalFormat);
            const size_t expected = blocks[level] * c.blockBytes;
            EXPECT_EQ(compressed, GL_TRUE) << "level " << level;
            EXPECT_EQ(size_t(size), expected) << "level " << level;
            EXPECT_EQ(internalFormat, c.format) << "level " << level;
            Bytes stored(expected);
            glGetCompressedTexImageARB(GL_TEXTURE_2D, level, stored.data());
            EXPECT_EQ(stored, Bytes(data.begin() + offset, data.begin() + offset + expected))
                << "level " << level;
            offset += expected;
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// A 64 x 64 DXT5 chain takes 4096 + 1024 + 256 + 64 + 16 + 16 + 16 = 5488 bytes. The image buffer
// must have that size, or the upload would read past the 4096 bytes that the file supplies.
TEST_F(DdsUpload, BufferSizedForTheChainWhenTheHeaderGivesNoSize) {
    // No linear size, 7 levels, only the top level in the file: the upload still reads 7.
    auto image = load(ddsBytes(compressedHeader(kDxt5, 64, 64, 0, 7), patternBytes(4096)));
    ASSERT_NE(image, nullptr);
    BoundTexture texture(GL_TEXTURE_2D);
    EXPECT_TRUE(image->upload(GL_TEXTURE_2D, true));
    GLint size = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

struct ReadBackCase {
    const char* name;
    Header header;
    Bytes stored;
    GLenum format;
    Bytes pixels;
};

TEST_F(DdsUpload, UncompressedImagesReadBackAsDecoded) {
    const ReadBackCase cases[] = {
        {"bgr24",
         uncompressedHeader(3, 2, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0},
         GL_RGB,
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}},
        {"bgra32",
         uncompressedHeader(2, 1, 32, kPfRgb | kPfAlphaPixels, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
         {1, 2, 3, 4, 5, 6, 7, 8},
         GL_RGBA,
         {3, 2, 1, 4, 7, 6, 5, 8}},
        {"alpha8",
         uncompressedHeader(3, 1, 8, kPfAlpha, 0, 0, 0, 0xFF),
         {10, 20, 30, 0},
         GL_ALPHA,
         {10, 20, 30}},
        {"rgb565",
         uncompressedHeader(2, 1, 16, kPfRgb, 0xF800, 0x07E0, 0x001F, 0),
         {0xFF, 0xFF, 0x10, 0x84},
         GL_RGB,
         {255, 255, 255, 131, 129, 131}},
    };
    for (const ReadBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = load(ddsBytes(c.header, c.stored));
        ASSERT_NE(image, nullptr);
        BoundTexture texture(GL_TEXTURE_2D);
        EXPECT_TRUE(image->upload(GL_TEXTURE_2D, false));
        Bytes readBack(c.pixels.size() + 16, 0xCD);
        // With the default alignment of 4, GL would write the second bgr24 row at byte 12 instead
        // of 9, and the comparison with the unpadded pixels would fail.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, c.format, GL_UNSIGNED_BYTE, readBack.data());
        EXPECT_EQ(Bytes(readBack.begin(), readBack.begin() + c.pixels.size()), c.pixels);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(DdsUpload, CubeMapFacesIntoTheirTargets) {
    constexpr size_t faceBytes = 32 + 8 + 8 + 8; // 8 x 8 DXT1, 4 levels
    Header header = compressedHeader(kDxt1, 8, 8, 32, 4);
    header.caps = kCapsCube;
    header.caps2 = 0x200 | kCaps2AllFaces;
    const Bytes data = patternBytes(6 * faceBytes);
    DdsLoader loader;
    auto file = fileData(ddsBytes(header, data));
    Texture* faces[6] = {};
    ASSERT_TRUE(loader.loadCubeMap(file.get(), faces));
    // The loader hands over raw pointers. They get owners before the next ASSERT, which returns
    // from the test when it fails and would otherwise leak the faces.
    std::unique_ptr<Texture> owned[6];
    for (int i = 0; i < 6; ++i) owned[i].reset(faces[i]);

    BoundTexture texture(GL_TEXTURE_CUBE_MAP);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(owned[i], nullptr);
        // The six face targets are consecutive GL constants starting at positive X, so slot i maps
        // to its target by addition.
        EXPECT_TRUE(owned[i]->upload(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, true));
    }
    for (int i = 0; i < 6; ++i) {
        for (GLint level = 0; level < 4; ++level) {
            GLint size = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, level,
                                     GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
            // The 8 x 8 level has four 8-byte blocks; the 4 x 4, 2 x 2 and 1 x 1 levels have one
            // each.
            EXPECT_EQ(size, level == 0 ? 32 : 8) << "face " << i << " level " << level;
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
