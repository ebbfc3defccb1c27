/*
 * Creates normalisation cube maps in a real GL context and reads back their texels, sizes and the
 * GL state left behind. Each test keeps the texture in the fixture's `name`, which the tear-down
 * deletes, and the readers work on whatever cube map is bound, which after a successful call is
 * the new one. A successful call also leaves cube mapping disabled and the unpack alignment at 1,
 * so the set-up puts both back to other values before each test. Refused sizes must give 0.
 */
#include <cstdint>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ProceduralGl.h"
#include "support/GlTestMain.h"
#include "texture/ProceduralTextures.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace procgl;

class NormalizationCubeMap : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs its GL calls
        // without a window.
        ASSERT_NE(testsupport::glTestWindow(), 0);
        glEnable(GL_TEXTURE_CUBE_MAP); // the maker must leave it disabled
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        clearErrors();
    }
    void TearDown() override {
        // The tear-down also runs when the set-up failed. `name` is still 0 then, and no GL call
        // is made.
        if (name != 0) glDeleteTextures(1, &name);
    }
    // Call this before binding anything else: the binding is compared with `name`, and the
    // parameters are read from the bound texture.
    void expectState(bool mipmap) {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_CUBE_MAP), GLint(name));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
        EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1);
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, wrap), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER),
                  mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    }
    // The six face targets have consecutive values in the order +X, -X, +Y, -Y, +Z, -Z, so the
    // index can be added to the first.
    static Bytes face(int index, GLint levelIndex = 0) {
        return readLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + index, levelIndex, GL_RGB, 3);
    }

    GLuint name = 0;
};

TEST_F(NormalizationCubeMap, OneTexelFacesHoldTheirAxes) {
    name = createNormalizationCubeMap(1, false);
    ASSERT_NE(name, 0u);
    expectState(false);
    // A component v is stored as 128 + 127v: 1 becomes 255, 0 becomes 128 and -1 becomes 1.
    const Bytes axes[6] = {{255, 128, 128}, {1, 128, 128}, {128, 255, 128},
                           {128, 1, 128},   {128, 128, 255}, {128, 128, 1}};
    for (int f = 0; f < 6; ++f) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + f;
        EXPECT_EQ(level(target, 0, GL_TEXTURE_WIDTH), 1);
        EXPECT_EQ(level(target, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
        // A level that was never defined reports width 0.
        EXPECT_EQ(level(target, 1, GL_TEXTURE_WIDTH), 0);
        EXPECT_EQ(face(f), axes[f]) << "face " << f;
    }
}

// At column 0, row 0 of +X the direction is (1, 0.5, 0.5) normalised: (0.816, 0.408, 0.408).
TEST_F(NormalizationCubeMap, TwoTexelFacesPointThroughTheTexelCentres) {
    name = createNormalizationCubeMap(2, false);
    ASSERT_NE(name, 0u);
    expectState(false);
    // The fraction is cut off: 128 + 127 * 0.816 = 231.7 gives 231, 128 + 127 * 0.408 = 179.9
    // gives 179, and 128 - 51.8 = 76.2 gives 76. Along a row of +X the z component changes sign,
    // and from row to row the y component does.
    EXPECT_EQ(face(0), (Bytes{231, 179, 179, 231, 179, 76, 231, 76, 179, 231, 76, 76}));
    EXPECT_EQ(face(5), (Bytes{179, 179, 24, 76, 179, 24, 179, 76, 24, 76, 76, 24}));
}

TEST_F(NormalizationCubeMap, WithMipmapEveryFaceHasAFullChain) {
    name = createNormalizationCubeMap(4, true);
    ASSERT_NE(name, 0u);
    expectState(true);
    for (int f = 0; f < 6; ++f) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + f;
        EXPECT_EQ(level(target, 0, GL_TEXTURE_WIDTH), 4);
        EXPECT_EQ(level(target, 1, GL_TEXTURE_WIDTH), 2);
        EXPECT_EQ(level(target, 2, GL_TEXTURE_WIDTH), 1);
        EXPECT_EQ(level(target, 3, GL_TEXTURE_WIDTH), 0);
    }
    // The level-0 texels are the plain map's.
    const Bytes positiveZ = face(4);
    // The first map is deleted before `name` is reused, or the tear-down could no longer reach it.
    // Its face was read beforehand, because reading needs it bound.
    glDeleteTextures(1, &name);
    name = createNormalizationCubeMap(4, false);
    EXPECT_EQ(face(4), positiveZ);
}

// Sizes below 1 are refused before any GL call: the caller's state is untouched.
TEST_F(NormalizationCubeMap, SizeBelowOneGivesZeroAndTouchesNothing) {
    // A texture of the test's own is bound, so that a call which binds another or unbinds it would
    // be noticed. It is not kept in `name`, hence the delete at the end.
    GLuint bound = 0;
    glGenTextures(1, &bound);
    glBindTexture(GL_TEXTURE_CUBE_MAP, bound);
    for (int size : {0, -1, -65536}) {
        EXPECT_EQ(createNormalizationCubeMap(size, false), 0u);
        EXPECT_EQ(createNormalizationCubeMap(size, true), 0u);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_CUBE_MAP), GLint(bound));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
    glDeleteTextures(1, &bound);
}

TEST_F(NormalizationCubeMap, SizeBeyondTheImageLimitGivesZero) {
    // The square of 65536 is 2^32, which wraps to 0 in 32 bits, and 30000 * 30000 * 3 =
    // 2,700,000,000 is more than a signed 32-bit int holds. Both sizes have to be refused without
    // relying on such a product.
    EXPECT_EQ(createNormalizationCubeMap(65536, false), 0u);
    EXPECT_EQ(createNormalizationCubeMap(30000, false), 0u); // 2.7 GB a face
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
}

} // namespace
