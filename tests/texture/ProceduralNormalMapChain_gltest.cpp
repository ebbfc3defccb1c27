/*
 * Uploads normal maps with uploadNormalMapChain and compares the texture levels with the images
 * they should come from. The fixture generates and binds a fresh 2D texture, since the upload
 * receives a target and not a name, and reads the levels back from that binding. Expected smaller
 * levels are built with reduceNormalMap, each from the level before. Other tests cover a chain
 * that is not wanted, one that stops early, and images with nothing to upload.
 */
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ProceduralGl.h"
#include "support/GlTestMain.h"
#include "texture/ProceduralTextures.h"
#include "texture/Texture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace procgl;

Bytes pixels(const Texture& image) {
    // The size comes from the image's own component count, so a comparison with an RGBA read-back
    // needs an image of four components.
    const size_t size = size_t(image.getWidth()) * image.getHeight() * image.getNumComponents();
    return Bytes(image.getData(), image.getData() + size);
}

// A normal map whose texels are varied unit-ish vectors, so that every reduction differs.
std::unique_ptr<Texture> variedNormalMap(int width, int height) {
    std::vector<uint8_t> heights(size_t(width) * height);
    // The cast keeps the value modulo 256, which makes neighbouring heights jump: i = 3 gives 159
    // + 17 = 176, while i = 5 gives 265 + 17 = 282, stored as 26.
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = uint8_t(i * 53 + (i / 3) * 17);
    return std::unique_ptr<Texture>(heightToNormalMap(heights.data(), width, height, 4.0f));
}

class NormalMapChain : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::glTestWindow(), 0);
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Errors left by earlier GL calls are dropped, so that a later check reports only those of
        // the test.
        clearErrors();
    }
    void TearDown() override { glDeleteTextures(1, &name); }
    static GLint width(GLint index) { return level(GL_TEXTURE_2D, index, GL_TEXTURE_WIDTH); }
    static GLint height(GLint index) { return level(GL_TEXTURE_2D, index, GL_TEXTURE_HEIGHT); }
    static Bytes texels(GLint index) { return readLevel(GL_TEXTURE_2D, index, GL_RGBA, 4); }

    GLuint name = 0;
};

TEST_F(NormalMapChain, EightByTwoGivesFourLevelsEachReducedFromTheOneAbove) {
    std::unique_ptr<Texture> image = variedNormalMap(8, 2);
    ASSERT_NE(image, nullptr);
    // Copied before the upload, so that the image can be compared with its former self at the end.
    const Bytes original = pixels(*image);
    uploadNormalMapChain(GL_TEXTURE_2D, true, image.get());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Each side is halved but does not fall below 1: the height stays at 1 from level 1 on while
    // the width goes on from 4 to 2 to 1.
    const GLint sizes[4][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (GLint index = 0; index < 4; ++index) {
        EXPECT_EQ(width(index), sizes[index][0]) << "level " << index;
        EXPECT_EQ(height(index), sizes[index][1]) << "level " << index;
        EXPECT_EQ(level(GL_TEXTURE_2D, index, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    }
    EXPECT_EQ(width(4), 0);

    EXPECT_EQ(texels(0), original);
    // `above` moves down with the loop, so level 2 is expected from the reduced level 1 and not
    // from the original. The vector keeps each reduced image alive, and its growth moves only the
    // unique_ptrs, so the pointer stays valid.
    const Texture* above = image.get();
    std::vector<std::unique_ptr<Texture>> expected;
    for (GLint index = 1; index < 4; ++index) {
        expected.emplace_back(reduceNormalMap(above, sizes[index][0], sizes[index][1]));
        ASSERT_NE(expected.back(), nullptr);
        EXPECT_EQ(texels(index), pixels(*expected.back())) << "level " << index;
        above = expected.back().get();
    }
    EXPECT_EQ(pixels(*image), original); // the given image is the caller's, unchanged
}

TEST_F(NormalMapChain, FlatMapStaysFlatAtEverySmallerLevel) {
    std::unique_ptr<Texture> image(new Texture(4, 4, 4, 1));
    for (int i = 0; i < 16; ++i) std::memcpy(image->getData() + i * 4, "\x80\x80\xff\xff", 4);
    uploadNormalMapChain(GL_TEXTURE_2D, true, image.get());
    EXPECT_EQ(texels(0), pixels(*image));
    for (GLint index : {1, 2}) {
        Bytes expected;
        // Level 1 has 2 x 2 = 4 texels and level 2 has one. Blue drops from 255 to 254 in the
        // first reduction and stays there in the second, so the rounding loss does not add up.
        for (int i = 0; i < (index == 1 ? 4 : 1); ++i)
            expected.insert(expected.end(), {128, 128, 254, 255});
        EXPECT_EQ(texels(index), expected) << "level " << index;
    }
}

TEST_F(NormalMapChain, WithoutMipmapOnlyLevelZero) {
    std::unique_ptr<Texture> image = variedNormalMap(4, 4);
    uploadNormalMapChain(GL_TEXTURE_2D, false, image.get());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(width(0), 4);
    // Width 0 means that level 1 was not created.
    EXPECT_EQ(width(1), 0);
    EXPECT_EQ(texels(0), pixels(*image));
}

// Level 0 takes the image's own format; an RGB image with odd rows arrives without padding
// whatever alignment the caller left, and the caller's alignment stays.
TEST_F(NormalMapChain, ThreeComponentLevelZeroWithTightRows) {
    // A row has 3 * 3 = 9 bytes. With an alignment of 4, GL would look for the second row at byte
    // 12 instead of 9 and read up to byte 21 of an 18-byte image.
    Texture image(3, 2, 3, 1);
    for (int i = 0; i < 18; ++i) image.getData()[i] = uint8_t(10 + i);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    uploadNormalMapChain(GL_TEXTURE_2D, false, &image);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    // Read as RGB, because the stored format has an alpha channel which the image lacks.
    EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, GL_RGB, 3), pixels(image));
}

// An RGB image cannot be reduced as normals: the chain stops after level 0.
TEST_F(NormalMapChain, FailedReductionStopsTheChain) {
    Texture image(4, 4, 3, 1);
    uploadNormalMapChain(GL_TEXTURE_2D, true, &image);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Level 0 is uploaded before the first reduction is tried, so it remains, and the failure
    // raises no GL error.
    EXPECT_EQ(width(0), 4);
    EXPECT_EQ(width(1), 0);
}

TEST_F(NormalMapChain, NothingToUploadMakesNoCall) {
    uploadNormalMapChain(GL_TEXTURE_2D, true, nullptr);
    // A default-constructed image stands for one without pixels, and it is skipped just like a
    // null pointer.
    Texture empty;
    uploadNormalMapChain(GL_TEXTURE_2D, true, &empty);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The fixture's texture is new, so width 0 shows that neither call defined level 0.
    EXPECT_EQ(width(0), 0);
}

} // namespace
