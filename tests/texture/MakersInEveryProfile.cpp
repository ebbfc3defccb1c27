// Every texture maker in the context of the program it is built into (see CMakeLists.txt): GLUT's
// default compatibility context, a 3.3 core profile, a forward-compatible core profile. The
// expectations are the same but for the formats a core context has: grey images read back as
// GL_RED there (GL_ALPHA in compatibility), and sized internal formats.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "ProceduralGl.h"
#include "TinyImages.h"
#include "glext/GlExtensions.h"
#include "support/DdsTestFile.h"
#include "support/FreshRegistries.h"
#include "support/GlTestMain.h"
#include "support/TestPaths.h"
#include "texture/ProceduralTextures.h"
#include "texture/ScreenCapture.h"
#include "texture/TextureObjects.h"
#include "texture/TextureProfile.h"

// After gtest: Xlib's macros collide with gtest's names.
#include <GL/freeglut.h>

#ifndef SHADOWKIT_EXPECT_CORE
#error "build with SHADOWKIT_EXPECT_CORE=0 or 1"
#endif

namespace {

using Bytes = std::vector<uint8_t>;
using procgl::integer;
using procgl::level;
using procgl::parameter;
using procgl::readLevel;

// A constant of the build, but an ordinary if on it still compiles both branches, so each must be
// valid code in either program.
constexpr bool kCore = SHADOWKIT_EXPECT_CORE != 0;

// "WI", a 4-byte little-endian width, the component count: a one-row image of that width
// whose bytes are i * 7 (a size the tiny format's one-byte fields cannot state).
std::string wideFile(uint32_t width, int components) {
    std::string bytes = "WI";
    // Lowest byte first: 16385, which is 0x4001, becomes 01 40 00 00. With the two letters and the
    // component count the file has 7 bytes.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((width >> (8 * i)) & 0xFF);
    bytes += static_cast<char>(components);
    return bytes;
}

class WideLoader : public TextureLoader {
public:
    Texture* load(FileData* data) override {
        const uint8_t* bytes = data->getPtr(0);
        // The length is tested first, so the short-circuit keeps a shorter file from being read
        // past its end.
        if (data->getLength() != 7 || bytes[0] != 'W' || bytes[1] != 'I') return nullptr;
        const int32_t width = int32_t(bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24);
        auto* image = new Texture(width, 1, bytes[6], 1);
        // Null data is taken as a failed allocation, likely enough at these widths. The image
        // still belongs to this function then, so it is deleted here.
        if (image->getData() == nullptr) {
            delete image;
            return nullptr;
        }
        // The cast keeps the low byte: i = 37 gives 259, stored as 3.
        for (int32_t i = 0; i < width * bytes[6]; ++i) image->getData()[i] = uint8_t(i * 7);
        return image;
    }
};

// How a grey image reads back, and the internal format each component count gets.
GLenum greyFormat() { return kCore ? GL_RED : GL_ALPHA; }

// An error of the caller's, left pending when a maker is called: GL_INVALID_ENUM.
void raiseCallersError() {
    GLint ignored = 0;
    // GL_NONE names no state to query, so GL records the error and leaves the variable alone.
    glGetIntegerv(GL_NONE, &ignored);
}

GLenum pixelFormat(int components) {
    return components == 1 ? greyFormat() : components == 3 ? GL_RGB : GL_RGBA;
}

// Gives each test a current context, loaded entry points, the two test loaders and an empty GL
// error state, with helpers that query the texture now bound. The makers leave their texture
// bound, which is why the tests can call these helpers straight after one.
class Profile : public testsupport::FreshRegistries {
protected:
    void SetUp() override {
        FreshRegistries::SetUp();
        // Comes before the calls that need a current context. A fatal failure in SetUp also keeps
        // the test body from running.
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        tiny::registerTinyLoader("tiny");
        auto* wide = new WideLoader;
        // A loader that is refused stays the caller's to free; one that is accepted belongs to the
        // registry.
        if (!registerLoader("wide", wide)) delete wide;
        // GL's initial value, set again so that a test does not depend on what ran before it.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Last, so that an error found later comes from the test itself and not from the setup.
        procgl::clearErrors();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir.file(name);
        EXPECT_TRUE(testsupport::writeFile(path, bytes));
        return path;
    }
    std::string writeTiny(const std::string& name, int width, int height, int components,
                          const Bytes& pixels) {
        return write(name, tiny::imageFile(width, height, components, pixels));
    }
    // glGetError also clears the error it returns, so a check uses it up and a second check sees
    // only what came after.
    static void expectNoGlError() { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    // Levels 1 to the last (1 x 1) are there, each half the one above, and no level after.
    static void expectFullChain(GLenum target, int width, int height) {
        // For 4 x 8 the loop visits 4 x 8, 2 x 4, 1 x 2 and 1 x 1. The max holds the shorter side
        // at 1 while the longer one goes on halving.
        int index = 0;
        for (int w = width, h = height;; ++index, w = std::max(w / 2, 1), h = std::max(h / 2, 1)) {
            EXPECT_EQ(level(target, index, GL_TEXTURE_WIDTH), w) << "level " << index;
            EXPECT_EQ(level(target, index, GL_TEXTURE_HEIGHT), h) << "level " << index;
            if (w == 1 && h == 1) break;
        }
        // GL reports width 0 for a level that was never specified, which is how the end of the
        // chain is seen.
        EXPECT_EQ(level(target, index + 1, GL_TEXTURE_WIDTH), 0);
    }
    static void expectLevelZeroOnly(GLenum target) {
        EXPECT_EQ(level(target, 1, GL_TEXTURE_WIDTH), 0);
    }
    // The levels a maker gives: the whole chain with mipmap, level 0 alone without.
    static void expectLevels(GLenum target, bool mipmap, int width, int height) {
        if (mipmap)
            expectFullChain(target, width, height);
        else
            expectLevelZeroOnly(target);
    }
    // A grey texture samples as alpha: GL_ALPHA itself, or GL_R8 swizzled to (0, 0, 0, R).
    static void expectGreyAsAlpha(GLenum target, GLenum parameters) {
        // target names the image whose level is queried, parameters the texture object's target;
        // for a cube map face the two would differ.
        if (!kCore) {
            EXPECT_EQ(level(target, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA);
            return;
        }
        EXPECT_EQ(level(target, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_R8);
        GLint swizzle[4] = {};
        glGetTexParameteriv(parameters, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        EXPECT_EQ(swizzle[0], GL_ZERO);
        EXPECT_EQ(swizzle[1], GL_ZERO);
        EXPECT_EQ(swizzle[2], GL_ZERO);
        EXPECT_EQ(swizzle[3], GL_RED);
    }

    // The files written for a test stay until its body is done, so paths may be handed to makers
    // at any point in it.
    testsupport::TempDir dir;
};

TEST_F(Profile, IsTheContextAsked) {
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    EXPECT_EQ((mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0, kCore);
    const TextureProfile profile = currentTextureProfile();
    EXPECT_TRUE(profile.context);
    EXPECT_EQ(profile.core, kCore);
    // Expected in both profiles, because a core context reaches the same sampling through the
    // swizzle that expectGreyAsAlpha checks.
    EXPECT_TRUE(profile.greyAsAlpha);
    EXPECT_EQ(profile.s3tc, extensionSupported("GL_EXT_texture_compression_s3tc"));
    expectNoGlError();
}

struct Flat {
    int width, height, components;
    bool mipmap;
};

TEST_F(Profile, Texture2DInEachFormat) {
    // The sides are powers of two, so asking for mipmaps does not rescale level 0 and the pixels
    // can be compared byte for byte. The rows are 12, 8 and 4 bytes long and need no padding at an
    // alignment of 4.
    const Flat cases[] = {{4, 2, 3, false}, {4, 2, 3, true}, {2, 2, 4, false}, {2, 2, 4, true},
                          {4, 4, 1, false}, {4, 4, 1, true}};
    for (const Flat& image : cases) {
        SCOPED_TRACE(std::to_string(image.components) + (image.mipmap ? " mipmap" : ""));
        const Bytes pixels = tiny::pattern(size_t(image.width * image.height * image.components), 5);
        const std::string path =
            writeTiny("flat.tiny", image.width, image.height, image.components, pixels);
        const GLuint name = createTexture2D(image.mipmap, path.c_str());
        ASSERT_NE(name, 0u);
        expectNoGlError();
        // The maker leaves its texture bound, and the queries below rely on that: they go by the
        // binding, not by the name.
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(name));
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER),
                  image.mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, pixelFormat(image.components), image.components),
                  pixels);
        if (image.components == 1) expectGreyAsAlpha(GL_TEXTURE_2D, GL_TEXTURE_2D);
        // Not checked in compatibility, where the maker need not ask for a sized format and the
        // driver may choose.
        if (kCore && image.components != 1) {
            EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT),
                      image.components == 3 ? GL_RGB8 : GL_RGBA8);
        }
        expectLevels(GL_TEXTURE_2D, image.mipmap, image.width, image.height);
        glDeleteTextures(1, &name);
    }
}

// Level 0 as gluBuild2DMipmaps sizes it: each side at its nearest power of two, halfway up.
TEST_F(Profile, MipmapLevelsHaveGlusSizes) {
    struct Case {
        int width, height, levelWidth, levelHeight;
    };
    // 12 is halfway between 8 and 16 and goes up, 9 goes down to 8, 5 shrinks to 4 while 6 grows
    // to 8; 1 x 2 stays as it is.
    const Case cases[] = {{3, 3, 4, 4}, {5, 6, 4, 8}, {7, 1, 8, 1}, {12, 9, 16, 8}, {1, 2, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Bytes texel = {200, 40, 90};
        Bytes pixels;
        for (int i = 0; i < c.width * c.height; ++i) pixels.insert(pixels.end(), texel.begin(), texel.end());
        const GLuint name =
            createTexture2D(true, writeTiny("npot.tiny", c.width, c.height, 3, pixels).c_str());
        ASSERT_NE(name, 0u);
        expectNoGlError();
        expectFullChain(GL_TEXTURE_2D, c.levelWidth, c.levelHeight);
        // One colour stays that colour however the image is scaled. NOTE: GLU 9.0.2 leaves
        // the last row black when it widens an image whose height it keeps (7 x 1 here); that
        // is the compatibility result as it stands.
        if (!kCore && c.levelWidth > c.width && c.levelHeight == c.height) {
            glDeleteTextures(1, &name);
            continue;
        }
        // Level 1 exists in each case, even 1 x 2, and shows that the derived levels keep the
        // colour as well as the scaled one.
        for (GLint index : {0, 1}) {
            const Bytes texels = readLevel(GL_TEXTURE_2D, index, GL_RGB, 3);
            // Without this an empty read would pass, as the loop below would compare nothing.
            ASSERT_FALSE(texels.empty());
            for (size_t i = 0; i < texels.size(); ++i)
                ASSERT_EQ(texels[i], texel[i % 3]) << "level " << index << " byte " << i;
        }
        glDeleteTextures(1, &name);
    }
}

TEST_F(Profile, Texture1D) {
    const Bytes pixels = tiny::pattern(8 * 4, 3);
    const std::string path = writeTiny("line.tiny", 8, 1, 4, pixels);
    for (bool mipmap : {false, true}) {
        const GLuint name = createTexture1D(mipmap, path.c_str());
        ASSERT_NE(name, 0u);
        expectNoGlError();
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_1D), GLint(name));
        EXPECT_EQ(readLevel(GL_TEXTURE_1D, 0, GL_RGBA, 4), pixels);
        // 8, 4, 2, 1: the chain ends at level 3. Without mipmaps that level was never given and
        // reports 0.
        EXPECT_EQ(level(GL_TEXTURE_1D, 3, GL_TEXTURE_WIDTH), mipmap ? 1 : 0);
        EXPECT_EQ(level(GL_TEXTURE_1D, 4, GL_TEXTURE_WIDTH), 0);
        glDeleteTextures(1, &name);
    }
    const Bytes grey = tiny::pattern(5, 9);
    const GLuint name = createTexture1D(true, writeTiny("grey.tiny", 5, 1, 1, grey).c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    EXPECT_EQ(level(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH), 4); // GLU's size for 5
    // From 4 the chain is 4, 2, 1, so the last level is 2.
    EXPECT_EQ(level(GL_TEXTURE_1D, 2, GL_TEXTURE_WIDTH), 1);
    expectGreyAsAlpha(GL_TEXTURE_1D, GL_TEXTURE_1D);
    glDeleteTextures(1, &name);
}

TEST_F(Profile, TextureRectangle) {
    // A row is 9 bytes, no multiple of 4, and SetUp leaves the alignment at 4. A maker that did
    // not allow for this would have GL step 12 bytes from row to row, and the comparison below
    // would fail. The odd size must also come back unscaled.
    const Bytes pixels = tiny::pattern(3 * 5 * 3, 7);
    const GLuint name = createTextureRect(writeTiny("rect.tiny", 3, 5, 3, pixels).c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_RECTANGLE), GLint(name));
    // A core profile has no GL_CLAMP, so the maker has to use the edge mode there.
    const GLint clamp = kCore ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    EXPECT_EQ(parameter(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_S), clamp);
    EXPECT_EQ(parameter(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_T), clamp);
    EXPECT_EQ(parameter(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(readLevel(GL_TEXTURE_RECTANGLE, 0, GL_RGB, 3), pixels);
    glDeleteTextures(1, &name);
}

TEST_F(Profile, CubeMapFromSixFiles) {
    std::vector<std::string> paths;
    for (int face = 0; face < 6; ++face)
        paths.push_back(writeTiny("face" + std::to_string(face) + ".tiny", 4, 4, 3,
                                  tiny::pattern(48, uint8_t(10 * face))));
    // Taken once the vector is complete: while it grows, its strings move, and a short string
    // keeps its characters inside itself, so earlier pointers would dangle.
    const char* pointers[6];
    for (int face = 0; face < 6; ++face) pointers[face] = paths[face].c_str();
    for (bool mipmap : {false, true}) {
        const GLuint name = createCubeMap(mipmap, pointers);
        ASSERT_NE(name, 0u);
        expectNoGlError();
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_CUBE_MAP), GLint(name));
        if (!kCore) {
            // This maker leaves cube mapping switched on in compatibility; a core profile has no
            // such switch, and asking for it would be an error.
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
        }
        for (GLenum face = 0; face < 6; ++face) {
            // The six face targets have consecutive values, in the order +X, -X, +Y, -Y, +Z, -Z.
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            EXPECT_EQ(readLevel(target, 0, GL_RGB, 3), tiny::pattern(48, uint8_t(10 * face)));
            expectLevels(target, mipmap, 4, 4);
        }
        // Undone by hand, or the state could reach a later test: NormalizationCubeMap expects the
        // switch to be off.
        if (!kCore) glDisable(GL_TEXTURE_CUBE_MAP);
        glDeleteTextures(1, &name);
    }
}

TEST_F(Profile, NormalizationCubeMap) {
    for (bool mipmap : {false, true}) {
        const GLuint name = createNormalizationCubeMap(2, mipmap);
        ASSERT_NE(name, 0u);
        expectNoGlError();
        if (!kCore) {
            // Unlike createCubeMap, this maker does not leave the target enabled.
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
        }
        const Bytes positiveX = readLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGB, 3);
        ASSERT_EQ(positiveX.size(), 12u);
        // The first texel of a 2 x 2 face has its centre at (1, 0.5, 0.5), which normalises to
        // about (0.816, 0.408, 0.408). Packed from -1..1 into a byte these come just under 232 and
        // 180, and the expected bytes are cut down, not rounded.
        EXPECT_EQ(Bytes(positiveX.begin(), positiveX.begin() + 3), (Bytes{231, 179, 179}));
        if (kCore) {
            EXPECT_EQ(level(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
        }
        for (GLenum face = 0; face < 6; ++face) {
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            expectLevels(target, mipmap, 2, 2);
        }
        glDeleteTextures(1, &name);
    }
}

TEST_F(Profile, NormalMapMakers) {
    // One height everywhere means no slope, so each normal points straight up whatever the scale
    // of 2 does.
    const std::string heights = writeTiny("heights.tiny", 4, 4, 1, Bytes(16, 77));
    // (0, 0, 1) packed into bytes, with an opaque alpha. The variant with height puts the map's
    // own 77 in the alpha instead.
    const Bytes flat = {128, 128, 255, 255};
    for (bool mipmap : {false, true}) {
        SCOPED_TRACE(mipmap ? "mipmap" : "one level");
        for (bool withHeight : {false, true}) {
            const GLuint name = withHeight
                                    ? createNormalHeightMapFromHeightMap(mipmap, heights.c_str(), 2.0f)
                                    : createNormalMapFromHeightMap(mipmap, heights.c_str(), 2.0f);
            ASSERT_NE(name, 0u);
            expectNoGlError();
            const Bytes texels = readLevel(GL_TEXTURE_2D, 0, GL_RGBA, 4);
            ASSERT_EQ(texels.size(), 64u);
            EXPECT_EQ(Bytes(texels.begin(), texels.begin() + 4),
                      withHeight ? (Bytes{128, 128, 255, 77}) : flat);
            expectLevels(GL_TEXTURE_2D, mipmap, 4, 4);
            glDeleteTextures(1, &name);
        }
    }
    // A grey image taken as a normal map keeps its bytes as alpha: (0, 0, 0, a).
    const GLuint name = createNormalMapTexture(false, writeTiny("a.tiny", 2, 1, 1, {9, 99}).c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    // Reading a level back does not apply the swizzle: grey kept in red alone would come back as
    // (9, 0, 0, 255). So in a core context too the bytes must really be stored as alpha.
    EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, GL_RGBA, 4), (Bytes{0, 0, 0, 9, 0, 0, 0, 99}));
    glDeleteTextures(1, &name);
}

// A DDS cube map of 24-bit faces, 2 x 2, every byte of face f being 10 * (f + 1).
TEST_F(Profile, UncompressedCubeMapFromDds) {
    ddstest::Header header =
        ddstest::uncompressedHeader(2, 2, 24, ddstest::kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0);
    header.flags |= ddstest::kFlagPitch;
    // Two pixels of three bytes, with no padding at the end of the row.
    header.pitch = 6;
    header.caps = ddstest::kCapsCube;
    header.caps2 = ddstest::kCaps2AllFaces;
    std::vector<uint8_t> faces;
    // 2 x 2 x 3 is 12 bytes a face, from 10 to 60. One value fills a whole face, so the test tells
    // faces apart but does not depend on channel or row order.
    for (int face = 0; face < 6; ++face) faces.insert(faces.end(), 12, uint8_t(10 * (face + 1)));
    const std::vector<uint8_t> file = ddstest::ddsBytes(header, faces);
    // Built from iterators, because the header holds zero bytes at which a C string would end.
    const std::string path = write("rgb.dds", std::string(file.begin(), file.end()));
    for (bool mipmap : {false, true}) {
        const GLuint name = createCubeMapFromDds(mipmap, path.c_str());
        ASSERT_NE(name, 0u);
        expectNoGlError();
        for (GLenum face = 0; face < 6; ++face) {
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            EXPECT_EQ(readLevel(target, 0, GL_RGB, 3), Bytes(12, uint8_t(10 * (face + 1))));
            if (kCore) {
                EXPECT_EQ(level(target, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
            }
            expectLevels(target, mipmap, 2, 2);
        }
        if (!kCore) glDisable(GL_TEXTURE_CUBE_MAP);
        glDeleteTextures(1, &name);
    }
}

class CompressedProfile : public Profile {
protected:
    void SetUp() override {
        Profile::SetUp();
        // Asked after the base SetUp, since the answer comes from the current context. A skip in
        // SetUp also skips the test body.
        if (!currentTextureProfile().s3tc) GTEST_SKIP() << "no S3TC textures in this context";
    }
    static Bytes storedLevel(GLenum target, GLint index) {
        // GL states the size of the stored data, so the buffer fits whatever the driver keeps. The
        // level must be a compressed one, or the query is an error.
        Bytes bytes(size_t(level(target, index, GL_TEXTURE_COMPRESSED_IMAGE_SIZE)));
        glGetCompressedTexImage(target, index, bytes.data());
        return bytes;
    }
};

TEST_F(CompressedProfile, Dxt1Texture2D) {
    // The file's own chain, then a file without one whose chain the driver derives.
    const GLuint stored = createTexture2D(true, write("chain.dds", tiny::ddsDxt1(8, 8, 4, 0)).c_str());
    ASSERT_NE(stored, 0u);
    expectNoGlError();
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    EXPECT_EQ(storedLevel(GL_TEXTURE_2D, 0), Bytes(32, 0x10));
    // Level n of the test file is filled with 0x10 + n, so 0x13 shows that the file's own level
    // was uploaded and not one derived from level 0. DXT1 keeps 4 x 4 texels in 8 bytes: 8 x 8
    // takes four blocks, 32 bytes, and 1 x 1 still takes a whole one.
    EXPECT_EQ(storedLevel(GL_TEXTURE_2D, 3), Bytes(8, 0x13));
    expectFullChain(GL_TEXTURE_2D, 8, 8);
    glDeleteTextures(1, &stored);

    std::string noCount = tiny::ddsDxt1(8, 8, 1, 0);
    // The count lies 28 bytes into the file, the four bytes of the magic number included.
    littleendian::put32(noCount, 28, 0); // the file states no level count
    const GLuint derived = createTexture2D(true, write("one.dds", noCount).c_str());
    ASSERT_NE(derived, 0u);
    expectNoGlError();
    // Only level 0 has known bytes here; how the driver compresses the levels it derives is its
    // own affair, so for those the sizes are checked.
    EXPECT_EQ(storedLevel(GL_TEXTURE_2D, 0), Bytes(32, 0x10));
    expectFullChain(GL_TEXTURE_2D, 8, 8);
    glDeleteTextures(1, &derived);
}

TEST_F(CompressedProfile, Dxt1CubeMap) {
    for (bool mipmap : {false, true}) {
        // 0x3F sets one bit for each of the six faces. The file holds one level, so the chain
        // expected with mipmap has to be derived.
        const GLuint name =
            createCubeMapFromDds(mipmap, write("cube.dds", tiny::ddsDxt1(4, 4, 1, 0x3F)).c_str());
        ASSERT_NE(name, 0u);
        expectNoGlError();
        for (GLenum face = 0; face < 6; ++face) {
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            // A 4 x 4 face is a single block of 8 bytes, filled with 0x10 for the first face up to
            // 0x60 for the sixth.
            EXPECT_EQ(storedLevel(target, 0), Bytes(8, uint8_t(0x10 * (face + 1))));
            expectLevels(target, mipmap, 4, 4);
        }
        if (!kCore) glDisable(GL_TEXTURE_CUBE_MAP);
        glDeleteTextures(1, &name);
    }
}

// GL refuses these images; a maker then returns 0, keeps no texture object, and leaves the
// GL error state as it found it: here with an error the caller left pending, which the maker
// must neither take away nor add to.
TEST_F(Profile, RefusedImagesGiveZeroAndKeepNothing) {
    const int largest = integer(GL_MAX_TEXTURE_SIZE);
    const int largestRectangle = integer(GL_MAX_RECTANGLE_TEXTURE_SIZE);
    // One more than the context's own limit, read above, so the refusal happens on any driver. The
    // height of 1 keeps the file's image small.
    const std::string wide = write("a.wide", wideFile(uint32_t(largest + 1), 3));
    const std::string wideRectangle = write("b.wide", wideFile(uint32_t(largestRectangle + 1), 4));
    const std::string twoComponents = writeTiny("two.tiny", 2, 2, 2, Bytes(8, 1));
    std::vector<std::string> faces(6, writeTiny("face.tiny", 2, 2, 3, Bytes(12, 1)));
    faces[3] = writeTiny("oblong.tiny", 2, 1, 3, Bytes(6, 1)); // a face must be square
    const char* facePointers[6];
    // Taken after face 3 was replaced, so the pointers refer to the final strings.
    for (int face = 0; face < 6; ++face) facePointers[face] = faces[face].c_str();

    struct Refusal {
        const char* what;
        // Each maker gets both arguments and picks what it needs. The lambdas below capture
        // nothing, which is what lets them become plain function pointers.
        uint32_t (*make)(const std::vector<std::string>& paths, const char* const faces[6]);
    };
    const std::vector<std::string> paths = {wide, wideRectangle, twoComponents};
    // The 2D image that is too wide is asked for without a chain, because with one it is made to
    // fit instead, as the next test shows. The normal map with height is refused even with a
    // chain.
    const Refusal refusals[] = {
        {"2D too wide", [](const auto& p, auto) { return createTexture2D(false, p[0].c_str()); }},
        {"1D too wide", [](const auto& p, auto) { return createTexture1D(false, p[0].c_str()); }},
        {"rectangle too wide", [](const auto& p, auto) { return createTextureRect(p[1].c_str()); }},
        {"two components", [](const auto& p, auto) { return createTexture2D(true, p[2].c_str()); }},
        {"oblong face", [](const auto&, auto f) { return createCubeMap(true, f); }},
        {"normal map too wide",
         [](const auto& p, auto) { return createNormalMapFromHeightMap(false, p[0].c_str(), 1.0f); }},
        {"normal map with height too wide",
         [](const auto& p, auto) { return createNormalHeightMapFromHeightMap(true, p[0].c_str(), 1.0f); }},
        {"normal map texture too wide",
         [](const auto& p, auto) { return createNormalMapTexture(false, p[0].c_str()); }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        GLuint next = 0;
        // Generated and given back, so that the maker's own glGenTextures should receive the same
        // name and the test can ask about it afterwards.
        glGenTextures(1, &next);
        glDeleteTextures(1, &next); // the name GL hands out next
        raiseCallersError();
        EXPECT_EQ(refusal.make(paths, facePointers), 0u);
        // True would mean that the maker returned 0 but left its texture object behind.
        EXPECT_FALSE(glIsTexture(next));
        // The first call takes the caller's error away; the check after it then finds out whether
        // the refused upload left one of its own.
        EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
        expectNoGlError();
    }
}

// With a chain, GLU makes a too-large image fit (halving it), and so does a core context.
TEST_F(Profile, MipmappedTooLargeImageIsHalvedToFit) {
    const int largest = integer(GL_MAX_TEXTURE_SIZE);
    const std::string wide = write("a.wide", wideFile(uint32_t(largest + 1), 3));
    const GLuint name = createTexture2D(true, wide.c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    // With a limit of 16384 the image is 16385 wide and its nearest power of two is 16384, so
    // level 0 comes out exactly at the limit. This holds for a limit that is itself a power of
    // two.
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), largest);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), 1);
    glDeleteTextures(1, &name);
}

// A maker that succeeds leaves an error the caller had pending where it was.
TEST_F(Profile, PendingErrorIsNeitherTakenNorBlamed) {
    const std::string path = writeTiny("ok.tiny", 2, 2, 4, Bytes(16, 3));
    // A maker that looked at glGetError without allowing for this would take the error for its own
    // and return 0; one that simply cleared it first would lose it for the caller.
    raiseCallersError();
    const GLuint name = createTexture2D(true, path.c_str());
    EXPECT_NE(name, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
    expectNoGlError();
    glDeleteTextures(1, &name);
}

TEST_F(Profile, ScreenshotOfTheFrontBuffer) {
    GLint drawBuffer = 0;
    // Remembered and put back below, so that later drawing goes to the buffer it went to before.
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glDrawBuffer(GL_FRONT); // llvmpipe reads a swapped frame back stale; one drawn here it reads
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Makes sure the red has reached the buffer before the screenshot reads it.
    glFinish();
    glDrawBuffer(GLenum(drawBuffer));
    const std::string path = dir.file("shot.tga");
    ASSERT_TRUE(saveScreenshot(path.c_str()));
    expectNoGlError();
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as the
    // declaration of a function.
    const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    // An 18-byte TGA header and three bytes a pixel, with no row padding, whatever the window's
    // width, and no footer.
    ASSERT_EQ(bytes.size(), size_t(18 + width * height * 3));
    // Image type 2 is uncompressed true colour; byte 16 gives the bits per pixel.
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[16], 24);
    // TGA stores blue first, so pure red is 0, 0, 255.
    EXPECT_EQ(Bytes(bytes.begin() + 18, bytes.begin() + 21), (Bytes{0, 0, 255}));
}

} // namespace
