/*
 * Checks the makers that turn an image file into an OpenGL normal map texture, reading the result
 * back from GL. Each test writes a small file, passes its path to a maker and compares the
 * texture's levels with what heightToNormalMap, heightToNormalMapWithHeight or reduceNormalMap
 * compute on the CPU. The fixture first puts GL in a known state, with a texture bound and an
 * unpack alignment of 4. A success must then show a new binding and an alignment of 1, and a
 * refusal must leave both untouched.
 */
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ProceduralGl.h"
#include "TinyImages.h"
#include "support/FreshRegistries.h"
#include "support/GlTestMain.h"
#include "support/TestPaths.h"
#include "texture/ProceduralTextures.h"
#include "texture/Texture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace procgl;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// GL_GENERATE_MIPMAP: while this parameter is true, GL derives the smaller levels itself whenever
// level 0 is specified.
constexpr GLenum kGenerateMipmap = 0x8191;

// Copies an image's bytes so that they compare directly with a read-back. The size is width *
// height * components, so it suits uncompressed images only.
Bytes pixels(const Texture& image) {
    // The cast comes first so that the whole product is computed in size_t rather than int.
    const size_t size = size_t(image.getWidth()) * image.getHeight() * image.getNumComponents();
    return Bytes(image.getData(), image.getData() + size);
}

// A grey image whose normal map needs more than the image size limit: 16384 x 16385 texels.
class OversizedGreyLoader : public TextureLoader {
public:
    // The file's content is ignored. One byte a texel gives 268,451,840 bytes here, while the
    // four-byte normal map would need 1,073,807,360.
    Texture* load(FileData*) override { return new Texture(16384, 16385, 1, 1); }
};

// Holds the starting GL state and the texture under test. A test stores its texture in name so
// that TearDown deletes it.
class NormalMapTextures : public testsupport::FreshRegistries {
protected:
    void SetUp() override {
        FreshRegistries::SetUp();
        // The GL calls below need a current context, so a missing window ends the set-up here.
        ASSERT_NE(testsupport::glTestWindow(), 0);
        tiny::registerTinyLoader("tiny");
        registerLoader("oversized", new OversizedGreyLoader);
        // Differs from the 1 that a successful maker leaves, so either outcome can be told from
        // the alignment alone.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenTextures(1, &previous);
        // A non-zero binding lets expectNothingDone notice a maker that bound something else, or
        // that reset the binding to 0.
        glBindTexture(GL_TEXTURE_2D, previous);
        clearErrors();
    }
    void TearDown() override {
        if (name != 0) glDeleteTextures(1, &name);
        glDeleteTextures(1, &previous);
        FreshRegistries::TearDown();
    }
    std::string writeTiny(const std::string& file, int width, int height, int components,
                          const Bytes& texels) {
        const std::string path = dir.file(file);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(
            testsupport::writeFile(path, tiny::imageFile(width, height, components, texels)));
        return path;
    }
    void expectTexture(bool mipmap) {
        // A failure here leaves this helper only; the calling test carries on.
        ASSERT_NE(name, 0u);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(name));
        // Image rows are tightly packed. A row of three RGB texels is 9 bytes, which GL would take
        // to be 12 under an alignment of 4.
        EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER),
                  mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    }
    // A refused file leaves no texture behind and the caller's binding and alignment as they were.
    void expectNothingDone() {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(previous));
        EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
    }
    // Reads a level of the bound texture as four bytes a texel, so the alpha of texel i is at i *
    // 4 + 3.
    static Bytes texels(GLint index) { return readLevel(GL_TEXTURE_2D, index, GL_RGBA, 4); }

    testsupport::TempDir dir;
    GLuint name = 0;
    GLuint previous = 0;
};

TEST_F(NormalMapTextures, NormalMapFileWithoutMipmapKeepsItsOwnFormat) {
    // The 9-byte rows are no multiple of 4, so a wrong unpack alignment would shift the second
    // row.
    const Bytes rgb = tiny::pattern(3 * 2 * 3, 5);
    name = createNormalMapTexture(false, writeTiny("n.tiny", 3, 2, 3, rgb).c_str());
    expectTexture(false);
    // GL reports width 0 for a level that was never specified.
    EXPECT_EQ(level(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, GL_RGB, 3), rgb);
    // GL fills in full alpha for RGB pixels; the six texels have it at bytes 3, 7, ... 23.
    for (size_t i = 3; i < 24; i += 4) EXPECT_EQ(texels(0)[i], 255);
}

// With mipmap an RGB file becomes RGBA with alpha 255, so that the chain can reduce it.
TEST_F(NormalMapTextures, NormalMapFileWithMipmapIsReducedAsNormals) {
    const Bytes rgb = tiny::pattern(4 * 2 * 3, 9);
    name = createNormalMapTexture(true, writeTiny("n.tiny", 4, 2, 3, rgb).c_str());
    expectTexture(true);
    // Rebuilds the RGBA image that the maker should have derived from the file, as the source for
    // the expected chain.
    Texture expanded(4, 2, 4, 1);
    for (int i = 0; i < 8; ++i) {
        for (int c = 0; c < 3; ++c) expanded.getData()[i * 4 + c] = rgb[i * 3 + c];
        expanded.getData()[i * 4 + 3] = 255;
    }
    EXPECT_EQ(texels(0), pixels(expanded));
    std::unique_ptr<Texture> level1(reduceNormalMap(&expanded, 2, 1));
    // Level 2 is reduced from level 1, not from level 0, so the rounding of each step carries into
    // the next: 4 x 2, 2 x 1, 1 x 1.
    std::unique_ptr<Texture> level2(reduceNormalMap(level1.get(), 1, 1));
    EXPECT_EQ(texels(1), pixels(*level1));
    EXPECT_EQ(texels(2), pixels(*level2));
    EXPECT_EQ(level(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH), 0);
}

TEST_F(NormalMapTextures, RgbaNormalMapFileIsUploadedAsItStands) {
    // The pattern's own alpha bytes must survive in level 0, unlike the RGB case, where alpha
    // becomes 255.
    const Bytes rgba = tiny::pattern(2 * 2 * 4, 3);
    name = createNormalMapTexture(true, writeTiny("n.tiny", 2, 2, 4, rgba).c_str());
    expectTexture(true);
    EXPECT_EQ(texels(0), rgba);
    EXPECT_EQ(level(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), 1);
}

// Without mipmap a grey file goes up as GL_ALPHA pixels; with mipmap it cannot be reduced.
TEST_F(NormalMapTextures, GreyNormalMapFile) {
    const std::string path = writeTiny("g.tiny", 2, 1, 1, {7, 200});
    // The refusal has to be tested first: a successful call changes the binding and the alignment
    // that expectNothingDone compares.
    EXPECT_EQ(createNormalMapTexture(true, path.c_str()), 0u);
    expectNothingDone();
    name = createNormalMapTexture(false, path.c_str());
    expectTexture(false);
    // GL_ALPHA pixels set alpha alone and leave red, green and blue at 0.
    EXPECT_EQ(texels(0), (Bytes{0, 0, 0, 7, 0, 0, 0, 200}));
}

TEST_F(NormalMapTextures, HeightMapFromRgbUsesTheTruncatedMean) {
    // Means 1, 85, 255 and 0 as heights.
    const Bytes rgb = {1, 1, 2, 84, 85, 87, 255, 255, 255, 0, 0, 2};
    // The sums are 4, 256, 765 and 2. The last one tells truncation from rounding: 2 / 3 gives 0,
    // where rounding would give 1.
    const Bytes heights = {1, 85, 255, 0};
    for (bool mipmap : {false, true}) {
        const std::string path = writeTiny("h.tiny", 2, 2, 3, rgb);
        name = createNormalMapFromHeightMap(mipmap, path.c_str(), 2.0f);
        expectTexture(mipmap);
        std::unique_ptr<Texture> expected(heightToNormalMap(heights.data(), 2, 2, 2.0f));
        EXPECT_EQ(texels(0), pixels(*expected));
        EXPECT_EQ(level(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), mipmap ? 1 : 0);
        if (mipmap) {
            std::unique_ptr<Texture> reduced(reduceNormalMap(expected.get(), 1, 1));
            EXPECT_EQ(texels(1), pixels(*reduced));
        }
        // Frees the texture of this pass before the next pass overwrites name.
        glDeleteTextures(1, &name);
    }
    // The loop has already deleted the last texture, so TearDown must not delete it again by its
    // old name.
    name = 0;
}

// (1, 1, 2) averages to height 1, which the alpha of the height-keeping maker shows.
TEST_F(NormalMapTextures, HeightInAlphaFromRgbaIgnoresTheFourthByte) {
    const Bytes rgba = {1, 1, 2, 99, 30, 60, 90, 0, 255, 254, 253, 1, 9, 9, 9, 200};
    name = createNormalHeightMapFromHeightMap(false, writeTiny("h.tiny", 2, 2, 4, rgba).c_str(),
                                              1.0f);
    expectTexture(false);
    // With the fourth byte counted, the first height would be 103 / 4 = 25 and the second 180 / 4
    // = 45.
    const Bytes heights = {1, 60, 254, 9};
    std::unique_ptr<Texture> expected(heightToNormalMapWithHeight(heights.data(), 2, 2, 1.0f));
    EXPECT_EQ(texels(0), pixels(*expected));
    EXPECT_EQ(texels(0)[3], 1);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, kGenerateMipmap), GL_FALSE);
}

TEST_F(NormalMapTextures, HeightInAlphaWithMipmapLetsTheDriverGenerateTheLevels) {
    const Bytes grey = {0, 50, 100, 150, 200, 250, 25, 75};
    name = createNormalHeightMapFromHeightMap(true, writeTiny("h.tiny", 4, 2, 1, grey).c_str(),
                                              1.0f);
    expectTexture(true);
    // reduceNormalMap writes the averaged length into alpha, where this texture keeps its height;
    // here the smaller levels come from GL instead.
    EXPECT_EQ(parameter(GL_TEXTURE_2D, kGenerateMipmap), GL_TRUE);
    std::unique_ptr<Texture> expected(heightToNormalMapWithHeight(grey.data(), 4, 2, 1.0f));
    EXPECT_EQ(texels(0), pixels(*expected));
    // Only the sizes are checked, as GL does not prescribe the filter an implementation uses for
    // generated levels.
    EXPECT_EQ(level(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(level(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH), 1);
}

TEST_F(NormalMapTextures, HeightMapFromGreyUsesItsBytes) {
    const Bytes grey = {0, 255, 0, 0};
    name = createNormalMapFromHeightMap(false, writeTiny("g.tiny", 2, 2, 1, grey).c_str(), 1.0f);
    expectTexture(false);
    const Bytes level0 = texels(0);
    // The first texel rises by a full 255 to its right neighbour: green and blue are 128 + 127 *
    // 0.707, truncated to 217.
    EXPECT_EQ(Bytes(level0.begin(), level0.begin() + 4), (Bytes{128, 217, 217, 255}));
}

TEST_F(NormalMapTextures, TwoComponentHeightMapIsRefused) {
    const std::string path = writeTiny("two.tiny", 2, 2, 2, tiny::pattern(8, 1));
    // Two components are neither a grey height nor a colour to average, and the plain normal map
    // maker refuses them as well.
    EXPECT_EQ(createNormalMapFromHeightMap(false, path.c_str(), 1.0f), 0u);
    EXPECT_EQ(createNormalHeightMapFromHeightMap(true, path.c_str(), 1.0f), 0u);
    EXPECT_EQ(createNormalMapTexture(false, path.c_str()), 0u);
    expectNothingDone();
}

using Maker = uint32_t (*)(bool, const char*);
// Fixes the scale at 1 so that the height map makers fit the Maker signature and can share a loop
// with createNormalMapTexture.
uint32_t normalMapFromHeights(bool mipmap, const char* path) {
    return createNormalMapFromHeightMap(mipmap, path, 1.0f);
}
uint32_t normalHeightMapFromHeights(bool mipmap, const char* path) {
    return createNormalHeightMapFromHeightMap(mipmap, path, 1.0f);
}
const Maker kMakers[] = {createNormalMapTexture, normalMapFromHeights, normalHeightMapFromHeights};

TEST_F(NormalMapTextures, MissingFileGivesZeroWithTheLoadingMessage) {
    const std::string missing = dir.file("missing.tiny");
    for (Maker maker : kMakers) {
        // Captured anew for each maker, which shows that each prints the message exactly once.
        // gtest allows one stderr capture at a time, so it must be collected before the next pass.
        CaptureStderr();
        EXPECT_EQ(maker(true, missing.c_str()), 0u);
        EXPECT_EQ(GetCapturedStderr(), "Cannot load \"" + missing + "\"\n");
    }
    expectNothingDone();
}

TEST_F(NormalMapTextures, CompressedFileGivesZero) {
    const std::string path = dir.file("c.dds");
    // A 4 x 4 DXT1 image with one level and no cube faces. Its data are blocks, not texels that
    // could be averaged or reduced.
    ASSERT_TRUE(testsupport::writeFile(path, tiny::ddsDxt1(4, 4, 1, 0)));
    for (Maker maker : kMakers) EXPECT_EQ(maker(false, path.c_str()), 0u);
    expectNothingDone();
}

// The heights load, but their normal map (4 bytes a texel) is beyond the image size limit.
TEST_F(NormalMapTextures, NormalMapThatCannotBeMadeGivesZeroBeforeAnyGlCall) {
    const std::string path = dir.file("big.oversized");
    // The content does not matter, since the loader registered for this extension never looks at
    // it.
    ASSERT_TRUE(testsupport::writeFile(path, "x"));
    EXPECT_EQ(createNormalMapFromHeightMap(true, path.c_str(), 1.0f), 0u);
    EXPECT_EQ(createNormalHeightMapFromHeightMap(false, path.c_str(), 1.0f), 0u);
    expectNothingDone();
}

} // namespace
