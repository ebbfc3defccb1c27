/*
 * Uploads images through Texture and CompressedTexture and then asks GL what it stored: level
 * sizes, internal formats, texel bytes and the mipmap generation flag. A test binds a fresh
 * texture object, fills an image with known bytes, calls upload and compares the driver's answers
 * with hand-computed values. The compressed tests share one helper that walks the levels and the
 * image buffer in step. Pixel store settings, the error flag and the loaded entry points outlive a
 * texture object, so tests that change them put them back.
 */
#include "texture/Texture.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "ProceduralGl.h"
#include "glext/GlExtensions.h"
#include "support/GlTestMain.h"

namespace {

using procgl::level;
using procgl::parameter;
using procgl::readBack;

// DXT1 packs a 4 x 4 block into 8 bytes and DXT5 into 16, with partial blocks rounded up. The
// buffer sizes below follow from that: 64 x 64 in DXT1 is 16 * 16 * 8 = 2048 bytes.
constexpr GLenum kDxt1Rgb = 0x83F0;
constexpr GLenum kDxt5 = 0x83F3;

// Each test starts with a fresh texture object bound to its target and no GL error pending.
class Upload : public ::testing::Test {
protected:
    void SetUp() override {
        // The window comes first because loading entry points and reading errors both need a GL
        // context; a fatal failure here keeps the test body from running.
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        procgl::clearErrors();
    }
    // GL ignores the name 0, so this also holds for a test that was skipped before it bound
    // anything.
    void TearDown() override { glDeleteTextures(1, &name); }

    // A new texture object of the kind, bound (a name keeps the kind it was first bound to).
    void bind(GLenum target) {
        // Tests that loop call this once per turn. Without a new object, levels left by the
        // previous turn would still answer the size queries.
        if (name != 0) glDeleteTextures(1, &name);
        glGenTextures(1, &name);
        glBindTexture(target, name);
    }

    GLuint name = 0;
};

// The cast keeps the low 8 bits. As 7 is odd, 256 successive bytes all differ before the sequence
// repeats; seed 1 gives 1, 8, 15, so data shifted by one byte no longer matches.
std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// The image must hold at least bytes.size() bytes. The assertion leaves only this helper, not the
// test that called it.
void fill(Texture& image, const std::vector<uint8_t>& bytes) {
    ASSERT_NE(image.getData(), nullptr);
    std::memcpy(image.getData(), bytes.data(), bytes.size());
}

TEST_F(Upload, Uncompressed2DWithoutMipmapSpecifiesLevelZero) {
    bind(GL_TEXTURE_2D);
    Texture image(3, 2, 3, 1); // 9-byte rows: any padding would shift row 1
    const std::vector<uint8_t> bytes = pattern(18, 1);
    fill(image, bytes);
    EXPECT_TRUE(image.upload(GL_TEXTURE_2D, false));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 3);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), 2);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), 3); // the bare count
    // A width of 0 is GL's answer for a level that was never specified.
    EXPECT_EQ(level(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(readBack(GL_TEXTURE_2D, 0, GL_RGB, 18), bytes);
    EXPECT_EQ(std::memcmp(image.getData(), bytes.data(), 18), 0); // an upload changes nothing
}

TEST_F(Upload, UnpackAlignmentOfTheCallerIsRestored) {
    bind(GL_TEXTURE_2D);
    // With alignment 4 GL would step 12 bytes per row, but these rows are 9 bytes apart. The
    // upload therefore has to change the setting for its own call, and the query below checks that
    // 4 is back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    Texture image(3, 3, 3, 1);
    const std::vector<uint8_t> bytes = pattern(27, 5);
    fill(image, bytes);
    image.upload(GL_TEXTURE_2D, false);
    EXPECT_EQ(readBack(GL_TEXTURE_2D, 0, GL_RGB, 27), bytes);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    // The alignment belongs to the context, so deleting the texture in TearDown would not undo it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

TEST_F(Upload, Uncompressed2DWithMipmapHasTheWholeGluChain) {
    bind(GL_TEXTURE_2D);
    Texture image(8, 4, 4, 1);
    std::vector<uint8_t> bytes(8 * 4 * 4);
    // Averaging equal texels gives the same texel, so even the 1 x 1 level has a known value.
    for (size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = 10; bytes[i + 1] = 20; bytes[i + 2] = 30; bytes[i + 3] = 40;
    }
    fill(image, bytes);
    EXPECT_TRUE(image.upload(GL_TEXTURE_2D, true));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const GLint widths[] = {8, 4, 2, 1};
    const GLint heights[] = {4, 2, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(level(GL_TEXTURE_2D, i, GL_TEXTURE_WIDTH), widths[i]) << i;
        EXPECT_EQ(level(GL_TEXTURE_2D, i, GL_TEXTURE_HEIGHT), heights[i]) << i;
    }
    EXPECT_EQ(level(GL_TEXTURE_2D, 4, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(readBack(GL_TEXTURE_2D, 3, GL_RGBA, 4), (std::vector<uint8_t>{10, 20, 30, 40}));
    // The flag stays off: the smaller levels were specified one by one, not requested from the
    // driver.
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_FALSE);
}

// One component is alpha: the texels keep their value instead of becoming luminance 0.
TEST_F(Upload, OneComponentIsAlphaWithAndWithoutMipmap) {
    for (bool mipmap : {false, true}) {
        bind(GL_TEXTURE_2D);
        Texture image(4, 4, 1, 1);
        std::vector<uint8_t> bytes(16, 200);
        bytes[0] = 7;
        fill(image, bytes);
        image.upload(GL_TEXTURE_2D, mipmap);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA) << mipmap;
        EXPECT_GT(level(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE), 0);
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_LUMINANCE_SIZE), 0);
        EXPECT_EQ(readBack(GL_TEXTURE_2D, 0, GL_ALPHA, 16), bytes) << mipmap;
        // The chain of a 4 x 4 image is 4, 2, 1, so level 2 is its last; without mipmaps it does
        // not exist.
        EXPECT_EQ(level(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH), mipmap ? 1 : 0);
        if (mipmap) {
            EXPECT_EQ(level(GL_TEXTURE_2D, 2, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA);
        }
    }
}

TEST_F(Upload, OneDimensionalUsesTheFirstRowAndIgnoresHeight) {
    bind(GL_TEXTURE_1D);
    Texture image(8, 3, 4, 1);
    const std::vector<uint8_t> bytes = pattern(8 * 3 * 4, 3);
    fill(image, bytes);
    EXPECT_TRUE(image.upload(GL_TEXTURE_1D, false));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(level(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(level(GL_TEXTURE_1D, 0, GL_TEXTURE_HEIGHT), 1);
    EXPECT_EQ(level(GL_TEXTURE_1D, 1, GL_TEXTURE_WIDTH), 0);
    // One row is 8 * 4 = 32 bytes; the other two rows of the image must not reach the texture.
    EXPECT_EQ(readBack(GL_TEXTURE_1D, 0, GL_RGBA, 32),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + 32));
}

TEST_F(Upload, OneDimensionalWithMipmapHasTheGluChain) {
    bind(GL_TEXTURE_1D);
    Texture image(8, 2, 1, 1);
    fill(image, std::vector<uint8_t>(16, 99));
    image.upload(GL_TEXTURE_1D, true);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int i = 0, width = 8; i < 4; ++i, width /= 2) {
        EXPECT_EQ(level(GL_TEXTURE_1D, i, GL_TEXTURE_WIDTH), width) << i;
    }
    EXPECT_EQ(level(GL_TEXTURE_1D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA);
    EXPECT_EQ(readBack(GL_TEXTURE_1D, 3, GL_ALPHA, 1), std::vector<uint8_t>{99});
}

TEST_F(Upload, CubeMapFaceTakesTheTwoDimensionalCall) {
    bind(GL_TEXTURE_CUBE_MAP);
    Texture image(2, 2, 3, 1);
    const std::vector<uint8_t> bytes = pattern(12, 40);
    fill(image, bytes);
    // The object is bound as a cube map, but pixels are given per face. Only the named face may
    // receive an image, so +X still reports width 0.
    image.upload(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, false);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(level(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(level(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(readBack(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0, GL_RGB, 12), bytes);
}

TEST_F(Upload, ImageWithoutPixelsMakesNoCall) {
    bind(GL_TEXTURE_2D);
    Texture failed(0, 4, 3, 1);
    EXPECT_FALSE(failed.upload(GL_TEXTURE_2D, true));
    EXPECT_FALSE(failed.upload(GL_TEXTURE_2D, false));
    Texture empty;
    EXPECT_FALSE(empty.upload(GL_TEXTURE_1D, false));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 0);
}

TEST_F(Upload, TwoComponentsLeaveTheGlErrorBehind) {
    for (bool mipmap : {false, true}) {
        bind(GL_TEXTURE_2D);
        Texture image(2, 2, 2, 1);
        // True says only that the upload was attempted. GL's refusal shows in the error flag and
        // in the level that stays unspecified.
        EXPECT_TRUE(image.upload(GL_TEXTURE_2D, mipmap));
        if (!mipmap) {
            EXPECT_NE(glGetError(), GLenum(GL_NO_ERROR)); // GLU returns its own error instead
        }
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 0) << mipmap;
    }
}

// Compressed images: the buffer holds the levels one after another, largest first.
struct Level {
    GLint width, height, bytes;
};

// Compares each level's size and bytes with the image buffer, then checks that the chain ends
// there. Offsets are running sums of the level sizes: the 64 x 64 DXT1 chain starts its levels at
// 0, 2048, 2560, 2688, 2720, 2728 and 2736.
void expectCompressedLevels(GLenum target, const CompressedTexture& image,
                            const std::vector<Level>& levels) {
    size_t offset = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const GLint index = static_cast<GLint>(i);
        GLint value = 0;
        glGetTexLevelParameteriv(target, index, GL_TEXTURE_WIDTH, &value);
        EXPECT_EQ(value, levels[i].width) << "level " << i;
        glGetTexLevelParameteriv(target, index, GL_TEXTURE_HEIGHT, &value);
        EXPECT_EQ(value, levels[i].height) << "level " << i;
        glGetTexLevelParameteriv(target, index, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &value);
        // Fatal, because this size sets both the read-back buffer and the offset of every later
        // level.
        ASSERT_EQ(value, levels[i].bytes) << "level " << i;
        std::vector<uint8_t> stored(static_cast<size_t>(value));
        glGetCompressedTexImage(target, index, stored.data());
        EXPECT_EQ(std::memcmp(stored.data(), image.getData() + offset, stored.size()), 0)
            << "level " << i << " at offset " << offset;
        offset += stored.size();
    }
    // Starts at -1 so that a query that writes nothing cannot pass for width 0.
    GLint next = -1;
    glGetTexLevelParameteriv(target, static_cast<GLint>(levels.size()), GL_TEXTURE_WIDTH, &next);
    EXPECT_EQ(next, 0) << "a level past the specified ones";
}

// Random-looking bytes are valid DXT blocks; each level gets its own so that offsets show.
CompressedTexture* compressed(GLint width, GLint height, GLenum format, int32_t levels,
                              int32_t size) {
    // The size is taken as given, not derived from the dimensions, so tests can ask for a buffer
    // that is too short. The caller owns the image.
    auto* image = new CompressedTexture(width, height, 4, static_cast<int32_t>(format), levels, size);
    const std::vector<uint8_t> bytes = pattern(static_cast<size_t>(size), 17);
    std::memcpy(image->getData(), bytes.data(), bytes.size());
    return image;
}

class CompressedUpload : public Upload {
protected:
    void SetUp() override {
        // Must run first: it loads the entry point that the next line tests.
        Upload::SetUp();
        if (glCompressedTexImage2DARB == nullptr) GTEST_SKIP() << "no compressed textures";
        bind(GL_TEXTURE_2D);
    }
};

TEST_F(CompressedUpload, Dxt1MipChainLevelsAndOffsets) {
    // 2048 + 512 + 128 + 32 + 8 + 8 + 8 = 2744; below 4 x 4 a level still takes a whole block.
    std::unique_ptr<CompressedTexture> image(compressed(64, 64, kDxt1Rgb, 7, 2744));
    EXPECT_TRUE(image->upload(GL_TEXTURE_2D, true));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectCompressedLevels(GL_TEXTURE_2D, *image,
                           {{64, 64, 2048}, {32, 32, 512}, {16, 16, 128}, {8, 8, 32},
                            {4, 4, 8}, {2, 2, 8}, {1, 1, 8}});
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_FALSE);
}

TEST_F(CompressedUpload, NonSquareChainStopsDimensionsAtOne) {
    // 8 x 2 covers two blocks, the three smaller levels one each: 16 + 8 + 8 + 8 = 40.
    std::unique_ptr<CompressedTexture> image(compressed(8, 2, kDxt1Rgb, 4, 40));
    EXPECT_TRUE(image->upload(GL_TEXTURE_2D, true));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectCompressedLevels(GL_TEXTURE_2D, *image, {{8, 2, 16}, {4, 1, 8}, {2, 1, 8}, {1, 1, 8}});
}

TEST_F(CompressedUpload, Dxt5OnePixelIsOneBlock) {
    std::unique_ptr<CompressedTexture> image(compressed(1, 1, kDxt5, 1, 16));
    EXPECT_TRUE(image->upload(GL_TEXTURE_2D, true));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectCompressedLevels(GL_TEXTURE_2D, *image, {{1, 1, 16}});
}

TEST_F(CompressedUpload, NoStoredLevelsWithMipmapAsksTheDriverForTheChain) {
    std::unique_ptr<CompressedTexture> image(compressed(16, 16, kDxt1Rgb, 0, 128));
    EXPECT_TRUE(image->upload(GL_TEXTURE_2D, true));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // A level count of 0 turns generation on. Only the request and level 0 are checked, not the
    // levels the driver makes.
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_TRUE);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 16);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 128);
}

TEST_F(CompressedUpload, WithoutMipmapOnlyLevelZero) {
    // The five levels need 256 + 64 + 16 + 16 + 16 = 368 bytes, so a longer buffer is accepted
    // too.
    std::unique_ptr<CompressedTexture> image(compressed(16, 16, kDxt5, 5, 512));
    EXPECT_TRUE(image->upload(GL_TEXTURE_2D, false));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectCompressedLevels(GL_TEXTURE_2D, *image, {{16, 16, 256}});
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_FALSE);
}

TEST_F(CompressedUpload, OneStoredLevelWithMipmapRequestsNoGeneration) {
    // A count of 1 means the chain is complete as stored, unlike 0, which asks for generation.
    std::unique_ptr<CompressedTexture> image(compressed(8, 8, kDxt1Rgb, 1, 32));
    EXPECT_TRUE(image->upload(GL_TEXTURE_2D, true));
    expectCompressedLevels(GL_TEXTURE_2D, *image, {{8, 8, 32}});
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_FALSE);
}

TEST_F(CompressedUpload, BufferShorterThanTheLevelsMakesNoCall) {
    struct Case {
        GLint width, height;
        int32_t levels, size;
        bool mipmap;
    };
    // The bytes needed are 2744, 2048, 2048 and 64 in turn. Without mipmaps, or with no stored
    // levels, only level 0 counts.
    const Case cases[] = {
        {64, 64, 7, 2743, true},  // one byte short of the last level
        {64, 64, 1, 2047, false}, // level 0 alone does not fit
        {64, 64, 0, 100, true},
        {4, 4, 8, 8 * 8 - 1, true}, // levels past 1 x 1 still take a block each
    };
    // All cases share the texture bound in SetUp, so each refusal must leave it without a level
    // and without the generation flag.
    for (const Case& c : cases) {
        std::unique_ptr<CompressedTexture> image(compressed(c.width, c.height, kDxt1Rgb, c.levels, c.size));
        EXPECT_FALSE(image->upload(GL_TEXTURE_2D, c.mipmap)) << c.size;
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 0) << c.size;
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_FALSE) << c.size;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CompressedUpload, WithoutTheEntryPointMakesNoCall) {
    // The pointer is global and later tests use it. The check before the restore is non-fatal, so
    // a failure there still reaches the restore.
    auto saved = glCompressedTexImage2DARB;
    glCompressedTexImage2DARB = nullptr;
    // Eight bytes are enough for one 4 x 4 block, which leaves the null entry point as the only
    // reason to refuse.
    std::unique_ptr<CompressedTexture> image(compressed(4, 4, kDxt1Rgb, 0, 8));
    EXPECT_FALSE(image->upload(GL_TEXTURE_2D, true));
    glCompressedTexImage2DARB = saved;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_FALSE);
}

// GL takes no texture parameter on a face target, so no chain is requested there.
TEST_F(CompressedUpload, CubeFaceWithoutStoredLevelsRequestsNothing) {
    // Replaces the 2D object from SetUp, since a texture name cannot change its kind.
    bind(GL_TEXTURE_CUBE_MAP);
    std::unique_ptr<CompressedTexture> image(compressed(4, 4, kDxt1Rgb, 0, 8));
    EXPECT_TRUE(image->upload(GL_TEXTURE_CUBE_MAP_POSITIVE_Z, true));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP), GL_FALSE);
    expectCompressedLevels(GL_TEXTURE_CUBE_MAP_POSITIVE_Z, *image, {{4, 4, 8}});
}

} // namespace
