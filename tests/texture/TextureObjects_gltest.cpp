/*
 * Checks the functions that make 1D, 2D, rectangle and cube map textures from files, including
 * what they leave behind when a load fails. A test writes a small image or DDS file into a
 * temporary folder, calls a maker, then reads the binding, parameters, level sizes and texels back
 * from GL. The fixtures build on one another: the base prepares the registries and GL state, the
 * next adds six-file cubes, and the last adds DDS cubes and skips without compressed texture
 * support. The read-backs use the texture the maker left bound, so they must come before anything
 * else is bound.
 */
#include "texture/TextureObjects.h"

#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "ProceduralGl.h"
#include "TinyImages.h"
#include "glext/GlExtensions.h"
#include "support/FreshRegistries.h"
#include "support/GlTestMain.h"
#include "support/TestPaths.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

constexpr GLenum kRectangle = 0x84F5;
// While this texture parameter is true, GL derives the smaller levels itself whenever the base
// level is specified.
constexpr GLenum kGenerateMipmap = 0x8191;

using procgl::level;
using procgl::parameter;
using procgl::readBack;

class Makers : public testsupport::FreshRegistries {
protected:
    void SetUp() override {
        FreshRegistries::SetUp();
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        // Lets the makers decode the .tiny files that writeTiny produces.
        tiny::registerTinyLoader("tiny");
        // A successful cube maker leaves this enabled, and the failure tests expect it off, so
        // each test has to start with it disabled.
        glDisable(GL_TEXTURE_CUBE_MAP);
        // Starts from a value other than 1, so that a test can see that a maker changed the
        // alignment.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        procgl::clearErrors();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir.file(name);
        EXPECT_TRUE(testsupport::writeFile(path, bytes));
        return path;
    }
    // The pixels are tightly packed rows, width * height * components bytes in all.
    std::string writeTiny(const std::string& name, int width, int height, int components,
                          const std::vector<uint8_t>& pixels) {
        return write(name, tiny::imageFile(width, height, components, pixels));
    }
    void expectNoGlError() { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    testsupport::TempDir dir;
};

TEST_F(Makers, Texture2DWithMipmap) {
    const std::vector<uint8_t> pixels = tiny::pattern(4 * 2 * 3, 1);
    const std::string path = writeTiny("a.tiny", 4, 2, 3, pixels);
    const GLuint name = createTexture2D(true, path.c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    EXPECT_EQ(procgl::integer(GL_TEXTURE_BINDING_2D), GLint(name));
    // The maker leaves the alignment at 1 rather than restoring the 4 from SetUp.
    EXPECT_EQ(procgl::integer(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // The chain is there, but it was not left to GL's automatic generation.
    EXPECT_EQ(parameter(GL_TEXTURE_2D, kGenerateMipmap), GL_FALSE);
    // 4 x 2 halves to 2 x 1 and then 1 x 1, each side stopping at 1. Level 3 therefore does not
    // exist, and GL reports width 0 for it.
    const GLint widths[] = {4, 2, 1};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(level(GL_TEXTURE_2D, i, GL_TEXTURE_WIDTH), widths[i]);
    EXPECT_EQ(level(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(readBack(GL_TEXTURE_2D, 0, GL_RGB, pixels.size()), pixels);
}

TEST_F(Makers, Texture2DWithoutMipmap) {
    // One component and 3 texels give 3-byte rows, which are read properly only at an unpack
    // alignment of 1; at 4, GL would skip a byte after each row.
    const std::vector<uint8_t> pixels = tiny::pattern(3 * 3, 9);
    const GLuint name = createTexture2D(false, writeTiny("b.tiny", 3, 3, 1, pixels).c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // A one-component image becomes an alpha texture.
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA);
    EXPECT_EQ(level(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(readBack(GL_TEXTURE_2D, 0, GL_ALPHA, pixels.size()), pixels);
}

TEST_F(Makers, TwoNamesForTwoTextures) {
    const std::string path = writeTiny("c.tiny", 1, 1, 4, {1, 2, 3, 4});
    const GLuint first = createTexture2D(false, path.c_str());
    const GLuint second = createTexture2D(false, path.c_str());
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(glIsTexture(first));
}

// The name generated for a texture whose image could not be had is not left behind.
TEST_F(Makers, FailedLoadGivesZeroAndKeepsNoTexture) {
    GLuint probe = 0;
    glGenTextures(1, &probe);
    glDeleteTextures(1, &probe); // the next name GL hands out
    const std::string missing = dir.file("missing.tiny");
    CaptureStderr();
    EXPECT_EQ(createTexture2D(true, missing.c_str()), 0u);
    EXPECT_EQ(createTexture1D(false, missing.c_str()), 0u);
    EXPECT_EQ(createTextureRect(missing.c_str()), 0u);
    // Each of the three makers reports the missing file once, in the same words.
    const std::string message = "Cannot load \"" + missing + "\"\n";
    EXPECT_EQ(GetCapturedStderr(), message + message + message);
    expectNoGlError();
    EXPECT_EQ(procgl::integer(GL_TEXTURE_BINDING_2D), 0);
    // A name counts as a texture from its first binding until it is deleted, so a texture left
    // behind under this name would show here.
    EXPECT_FALSE(glIsTexture(probe));
}

TEST_F(Makers, UndecodableFileReportsNoLoader) {
    // The extension finds the tiny loader but the content cannot be decoded, which gives a
    // different message from a file that cannot be opened.
    const std::string path = write("bad.tiny", "TI??");
    CaptureStderr();
    EXPECT_EQ(createTexture2D(false, path.c_str()), 0u);
    EXPECT_EQ(GetCapturedStderr(), "No loader for " + path + " !!!\n");
}

TEST_F(Makers, Texture1D) {
    // Two rows of 8 RGBA texels, 64 bytes. A 1D texture has room for one row, so only the first 32
    // bytes are expected back.
    const std::vector<uint8_t> pixels = tiny::pattern(8 * 2 * 4, 3);
    const std::string path = writeTiny("d.tiny", 8, 2, 4, pixels);
    for (bool mipmap : {false, true}) {
        const GLuint name = createTexture1D(mipmap, path.c_str());
        ASSERT_NE(name, 0u);
        expectNoGlError();
        EXPECT_EQ(procgl::integer(GL_TEXTURE_BINDING_1D), GLint(name));
        EXPECT_EQ(parameter(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(parameter(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(parameter(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER),
                  mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(level(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH), 8);
        // 8, 4, 2, 1: level 3 is the last of a full chain, and is absent without mipmaps.
        EXPECT_EQ(level(GL_TEXTURE_1D, 3, GL_TEXTURE_WIDTH), mipmap ? 1 : 0);
        EXPECT_EQ(readBack(GL_TEXTURE_1D, 0, GL_RGBA, 32),
                  std::vector<uint8_t>(pixels.begin(), pixels.begin() + 32));
    }
}

TEST_F(Makers, TextureRectangle) {
    // Neither side is a power of two, and the 9-byte RGB rows are not a multiple of 4, so the
    // exact texels also depend on tight rows.
    const std::vector<uint8_t> pixels = tiny::pattern(3 * 5 * 3, 7);
    const GLuint name = createTextureRect(writeTiny("e.tiny", 3, 5, 3, pixels).c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    EXPECT_EQ(procgl::integer(0x84F6 /* GL_TEXTURE_BINDING_RECTANGLE_ARB */), GLint(name));
    EXPECT_EQ(parameter(kRectangle, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(parameter(kRectangle, GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(parameter(kRectangle, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(kRectangle, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(level(kRectangle, 0, GL_TEXTURE_WIDTH), 3);
    EXPECT_EQ(level(kRectangle, 0, GL_TEXTURE_HEIGHT), 5);
    EXPECT_EQ(readBack(kRectangle, 0, GL_RGB, pixels.size()), pixels);
}

class CubeMakers : public Makers {
protected:
    // Has to run while the new cube is still bound. The mipmap flag changes only the expected
    // minification filter.
    void expectCubeState(GLuint name, bool mipmap) {
        EXPECT_EQ(procgl::integer(GL_TEXTURE_BINDING_CUBE_MAP), GLint(name));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
        EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER),
                  mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    }
    // Six 2 x 2 RGB faces, face i filled from seed 10 * i.
    std::vector<std::string> writeFaces() {
        std::vector<std::string> paths;
        // The seeds 0, 10, up to 50 give each face its own content, so swapped faces would be
        // noticed.
        for (int face = 0; face < 6; ++face)
            paths.push_back(writeTiny("face" + std::to_string(face) + ".tiny", 2, 2, 3,
                                      tiny::pattern(12, uint8_t(10 * face))));
        return paths;
    }
    // The pointers refer to the strings in paths, which must outlive the result and stay
    // unchanged.
    static std::vector<const char*> pointers(const std::vector<std::string>& paths) {
        std::vector<const char*> result;
        for (const std::string& path : paths) result.push_back(path.c_str());
        return result;
    }
};

TEST_F(CubeMakers, SixFiles) {
    for (bool mipmap : {false, true}) {
        const std::vector<std::string> paths = writeFaces();
        // The temporary pointer array lives until the end of this statement, long enough for the
        // call.
        const GLuint name = createCubeMap(mipmap, pointers(paths).data());
        ASSERT_NE(name, 0u);
        expectNoGlError();
        expectCubeState(name, mipmap);
        for (GLenum face = 0; face < 6; ++face) {
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            // The files are taken in GL's face order: +X, -X, +Y, -Y, +Z, -Z.
            EXPECT_EQ(readBack(target, 0, GL_RGB, 12), tiny::pattern(12, uint8_t(10 * face)));
            EXPECT_EQ(level(target, 1, GL_TEXTURE_WIDTH), mipmap ? 1 : 0) << face;
        }
        // Turned off so that the second round shows the maker enabling it again by itself.
        glDisable(GL_TEXTURE_CUBE_MAP);
    }
}

TEST_F(CubeMakers, StopsAtTheFirstFaceThatFails) {
    std::vector<std::string> paths = writeFaces();
    // Two faces are missing but only the first may be reported, which shows that loading stops
    // there.
    paths[2] = dir.file("missing.tiny");
    paths[4] = dir.file("also-missing.tiny");
    CaptureStderr();
    EXPECT_EQ(createCubeMap(false, pointers(paths).data()), 0u);
    EXPECT_EQ(GetCapturedStderr(), "Cannot load \"" + paths[2] + "\"\n");
    expectNoGlError();
    // A failed cube must not leave cube mapping enabled.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(createCubeMap(false, nullptr), 0u);
}

class DdsCubeMakers : public CubeMakers {
protected:
    void SetUp() override {
        CubeMakers::SetUp();
        if (glCompressedTexImage2DARB == nullptr) GTEST_SKIP() << "no compressed textures";
    }
    // The bytes expected in the one 8-byte DXT1 block of a level up to 4 x 4. Face and level are
    // both in the value: face 4, level 0 gives 0x50, and level 1 of the same face 0x51.
    static std::vector<uint8_t> faceBlock(int face, int levelIndex) {
        return std::vector<uint8_t>(8, uint8_t(0x10 * (face + 1) + levelIndex));
    }
    // Gets the compressed blocks as GL stores them, without decoding, so they can be compared with
    // the file's bytes. GL gives the size, and the texture has to be bound.
    static std::vector<uint8_t> storedLevel(GLenum target, GLint index) {
        std::vector<uint8_t> bytes(static_cast<size_t>(level(target, index, GL_TEXTURE_COMPRESSED_IMAGE_SIZE)));
        glGetCompressedTexImage(target, index, bytes.data());
        return bytes;
    }
};

TEST_F(DdsCubeMakers, OnlyTheFacesTheFileHolds) {
    // The last argument has one bit for each face: 0x01 is face 0 (+X) and 0x10 is face 4 (+Z).
    const std::string path = write("cube.dds", tiny::ddsDxt1(4, 4, 1, 0x01 | 0x10));
    const GLuint name = createCubeMapFromDds(false, path.c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    expectCubeState(name, false);
    EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, kGenerateMipmap), GL_FALSE);
    for (int face = 0; face < 6; ++face) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        const bool held = face == 0 || face == 4;
        // A face that was never uploaded reports width 0.
        EXPECT_EQ(level(target, 0, GL_TEXTURE_WIDTH), held ? 4 : 0) << face;
        if (held) {
            EXPECT_EQ(storedLevel(target, 0), faceBlock(face, 0)) << face;
        }
    }
}

// Level 0 of each face only, even when the file stores a chain.
TEST_F(DdsCubeMakers, UploadsLevelZeroOfEachFace) {
    // All six faces (0x3F), each with the levels 4, 2 and 1.
    const std::string path = write("chain.dds", tiny::ddsDxt1(4, 4, 3, 0x3F));
    const GLuint name = createCubeMapFromDds(false, path.c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    for (int face = 0; face < 6; ++face) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        EXPECT_EQ(storedLevel(target, 0), faceBlock(face, 0)) << face;
        EXPECT_EQ(level(target, 1, GL_TEXTURE_WIDTH), 0) << face;
    }
}

// With the flag set, the smaller levels come from GL's own generation, not from the chain in the
// file; level 0 must still be the file's blocks.
TEST_F(DdsCubeMakers, MipmapAsksTheDriverForTheChain) {
    const std::string path = write("chain.dds", tiny::ddsDxt1(4, 4, 3, 0x3F));
    const GLuint name = createCubeMapFromDds(true, path.c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    expectCubeState(name, true);
    EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, kGenerateMipmap), GL_TRUE);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(storedLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0), faceBlock(face, 0));
}

// A chain derived while +X is absent crashes Mesa 22; such a cube cannot be sampled anyway.
TEST_F(DdsCubeMakers, MipmapWithoutThePositiveXFace) {
    // 0x3E is 0x3F without bit 0, so +X is the only face left out.
    const std::string path = write("nox.dds", tiny::ddsDxt1(4, 4, 1, 0x3E));
    const GLuint name = createCubeMapFromDds(true, path.c_str());
    ASSERT_NE(name, 0u);
    expectNoGlError();
    // Generation stays off even though a mipmap was asked for.
    EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, kGenerateMipmap), GL_FALSE);
    EXPECT_EQ(level(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH), 0);
    // -Z is the last face, so the upload went on past the absent first one.
    EXPECT_EQ(level(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_WIDTH), 4);
}

TEST_F(DdsCubeMakers, ReadsDdsWhateverTheExtension) {
    const std::string path = write("cube.bin", tiny::ddsDxt1(4, 4, 1, 0x3F));
    EXPECT_NE(createCubeMapFromDds(false, path.c_str()), 0u);
    expectNoGlError();
}

// Covers a missing file, a DDS file without cube faces, a file that is not DDS, and a null path.
// Unlike createCubeMap, which reports a missing face file, this maker prints nothing and the zero
// is the only sign of failure.
TEST_F(DdsCubeMakers, FailuresGiveZeroWithoutMessage) {
    const std::string notCube = write("flat.dds", tiny::ddsDxt1(4, 4, 1, 0));
    const std::string notDds = write("text.dds", "not a dds file at all");
    CaptureStderr();
    EXPECT_EQ(createCubeMapFromDds(true, dir.file("missing.dds").c_str()), 0u);
    EXPECT_EQ(createCubeMapFromDds(true, notCube.c_str()), 0u);
    EXPECT_EQ(createCubeMapFromDds(true, notDds.c_str()), 0u);
    EXPECT_EQ(createCubeMapFromDds(true, nullptr), 0u);
    EXPECT_EQ(GetCapturedStderr(), "");
    expectNoGlError();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
}

} // namespace
