// Entry points on a real context (Mesa llvmpipe): which pointers are kept, and that they work.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "glext/ExtensionTokens.h"
#include "glext/GlExtensions.h"
#include "glext/internal/EntryPointTable.h"
#include "glext/internal/GlExtensionsTesting.h"
// After gtest: Xlib's macros (None, Bool) collide with gtest's names.
#include <GL/glx.h>

namespace {

// Runs the entry-point loader against the current GL context and checks which pointers it fills,
// by calling some of them and by comparing others with the extension strings and version the test
// reads for itself. The pointers and the entryPointsLoaded flag are shared by the whole process,
// and once the flag is set a further loadGlEntryPoints leaves the pointers as they are. Tests
// therefore start with that call but may find the work already done, and a test that changes a
// pointer or resets the loader has to put the loaded state back.
std::set<std::string> glTokens() {
    return extensionTokens(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
}

// GLX extensions belong to a display and screen, not to the GL string. A context must be current:
// without one glXGetCurrentDisplay returns null, which the DefaultScreen macro would dereference.
std::set<std::string> glxTokens() {
    Display* display = glXGetCurrentDisplay();
    return extensionTokens(glXQueryExtensionsString(display, DefaultScreen(display)));
}

// Copies the group records for use in a range loop. A pointer's state is not frozen by the copy,
// because entry.read() fetches the value when it is called.
std::vector<glext::EntryPointGroup> groupsOf(const glext::EntryPointGroup* (*table)(std::size_t*)) {
    std::size_t count = 0;
    const glext::EntryPointGroup* groups = table(&count);
    return std::vector<glext::EntryPointGroup>(groups, groups + count);
}

TEST(GlEntryPoints, MultitexturePointersWorkThroughTheirBareNames) {
    loadGlEntryPoints();
    ASSERT_NE(glActiveTextureARB, nullptr);
    // Unit 1 is chosen because unit 0 is the initial state: reading back unit 0 would prove
    // nothing about the call.
    glActiveTextureARB(GL_TEXTURE1_ARB);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE1_ARB);
    // GL_CURRENT_TEXTURE_COORDS reports the active unit, so unit 0 has to be active again before
    // the coordinates set for it are read below.
    glActiveTextureARB(GL_TEXTURE0_ARB);

    ASSERT_NE(glMultiTexCoord2fvARB, nullptr);
    ASSERT_NE(glMultiTexCoord3fvARB, nullptr);
    const GLfloat st[2] = {0.25f, 0.75f};
    glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, st);
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, current);
    EXPECT_FLOAT_EQ(current[0], 0.25f);
    EXPECT_FLOAT_EQ(current[1], 0.75f);
    // Only s and t were given; GL fills in r = 0 and q = 1. The array started as zeros, so the 1
    // must have come from the query.
    EXPECT_FLOAT_EQ(current[3], 1.0f);
}

TEST(GlEntryPoints, CompressedUploadGoesThroughItsPointer) {
    loadGlEntryPoints();
    ASSERT_NE(glCompressedTexImage2DARB, nullptr);
    if (glTokens().count("GL_EXT_texture_compression_s3tc") == 0) {
        GTEST_SKIP() << "no S3TC on this driver";
    }
    // One 4x4 DXT1 block: both end colours white, every index 0.
    const unsigned char block[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The size argument must be exact: a 4x4 DXT1 image is one block of 8 bytes, which is sizeof
    // block, and another size would raise GL_INVALID_VALUE.
    glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 4, 4, 0,
                              sizeof block, block);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint compressed = 0;
    // Asks whether the image was kept in compressed form, which the absence of an error alone does
    // not show.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_ARB, &compressed);
    EXPECT_EQ(compressed, GL_TRUE);
    // Room for 16 pixels of 4 bytes, 64 in all; glGetTexImage decompresses into it. The zeros make
    // sure that a 255 found later was written by GL.
    unsigned char pixels[4 * 4 * 4] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    EXPECT_EQ(pixels[0], 255);
    // Index 62 is the blue byte of the last pixel, which starts at 15 * 4 = 60. The byte after it
    // is alpha, which is 255 for an RGB format whatever the colour.
    EXPECT_EQ(pixels[sizeof pixels - 2], 255);
    glDeleteTextures(1, &texture);
}

TEST(GlEntryPoints, CorePointersWorkThoughGlHeadersDeclareTheSameNames) {
    loadGlEntryPoints();
    ASSERT_NE(glBlendColor, nullptr);
    // The first three components differ and lie within 0 to 1, so clamping does not alter them,
    // and 0.25 at index 1 shows that the arguments arrived in order.
    glBlendColor(0.5f, 0.25f, 1.0f, 0.0f);
    GLfloat colour[4] = {};
    glGetFloatv(GL_BLEND_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.25f);
    ASSERT_NE(glCreateShader, nullptr);
    ASSERT_NE(glDeleteShader, nullptr);
    GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    EXPECT_NE(shader, 0u);
    glDeleteShader(shader);
}

TEST(GlEntryPoints, AbsentExtensionLeavesItsPointersNull) {
    loadGlEntryPoints();
    if (glTokens().count("GL_NV_register_combiners") != 0) {
        GTEST_SKIP() << "this driver has GL_NV_register_combiners";
    }
    // The pointers have different function types, so they are cast to one common type to fit in an
    // array.
    const void* combiners[] = {
        reinterpret_cast<const void*>(glCombinerParameterfvNV),
        reinterpret_cast<const void*>(glCombinerParameterivNV),
        reinterpret_cast<const void*>(glCombinerParameterfNV),
        reinterpret_cast<const void*>(glCombinerParameteriNV),
        reinterpret_cast<const void*>(glCombinerInputNV),
        reinterpret_cast<const void*>(glCombinerOutputNV),
        reinterpret_cast<const void*>(glFinalCombinerInputNV),
    };
    for (const void* pointer : combiners) EXPECT_EQ(pointer, nullptr);
}

// Cross-checks the table against the test's own reading of the context: the extension
// tokens and the version integers (not the version string the loader parses).
TEST(GlEntryPoints, PointerIsKeptExactlyWhenTheContextOffersIt) {
    loadGlEntryPoints();
    const std::set<std::string> tokens = glTokens();
    // These queries exist from OpenGL 3.0 on. An older context leaves the zeros in place, and the
    // ASSERT_GE below then ends the test before a wrong version is used.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    ASSERT_GE(major, 2);
    std::size_t checked = 0;
    for (const glext::EntryPointGroup& group : groupsOf(glext::glEntryPointGroups)) {
        for (std::size_t i = 0; i < group.count; ++i) {
            const glext::EntryPoint& entry = group.entries[i];
            const glext::Requirement& need = entry.requirement;
            // Any one of the three ways is enough; a null name or a major of 0 means that way does
            // not apply. Minor versions count only when the majors are equal: a need of 1.4 is met
            // by a 2.0 context although 0 is less than 4.
            const bool offered =
                (need.extension != nullptr && tokens.count(need.extension) != 0) ||
                (need.alternative != nullptr && tokens.count(need.alternative) != 0) ||
                (need.major != 0 &&
                 (major > need.major || (major == need.major && minor >= need.minor)));
            EXPECT_EQ(entry.read() != nullptr, offered) << group.name << ": " << entry.name;
            ++checked;
        }
    }
    // Shows that the loops really covered the table, as an empty one would pass without a single
    // comparison. The number has to change along with the entries of the GL table.
    EXPECT_EQ(checked, 234u);
}

TEST(GlEntryPoints, GroupsMixingExtensionsKeepEachPointerByItsOwnExtension) {
    loadGlEntryPoints();
    const std::set<std::string> tokens = glTokens();
    EXPECT_NE(glDrawBuffers, nullptr); // OpenGL 2.0
    EXPECT_EQ(glDrawBuffersATI != nullptr, tokens.count("GL_ATI_draw_buffers") != 0);
    // Only a driver with texture arrays but without geometry shaders can show the split inside
    // this group; on others the check is passed over.
    if (tokens.count("GL_EXT_geometry_shader4") == 0 && tokens.count("GL_EXT_texture_array") != 0) {
        EXPECT_EQ(glProgramParameteriEXT, nullptr);
        EXPECT_NE(glFramebufferTextureLayerEXT, nullptr); // defined by both extensions
    }
}

TEST(GlEntryPoints, WglRowsStayNullAndGlxRowsFollowTheGlxString) {
    loadGlEntryPoints();
    for (const glext::EntryPointGroup& row : groupsOf(glext::wglEntryPointRows)) {
        EXPECT_EQ(glext::loadedEntryPoints(row), 0u) << row.name;
    }
    const std::set<std::string> tokens = glxTokens();
    for (const glext::EntryPointGroup& row : groupsOf(glext::glxEntryPointRows)) {
        // A GLX row is all or nothing, and its name is the extension token itself:
        // GLX_MESA_swap_control should have 2 pointers loaded if the string lists it and 0 if not.
        const std::size_t expected = tokens.count(row.name) != 0 ? row.count : 0;
        EXPECT_EQ(glext::loadedEntryPoints(row), expected) << row.name;
    }
    ASSERT_NE(wglGetExtensionsStringARB, nullptr);
    EXPECT_STREQ(wglGetExtensionsStringARB(glXGetCurrentDisplay()),
                 glXQueryExtensionsString(glXGetCurrentDisplay(),
                                          DefaultScreen(glXGetCurrentDisplay())));
}

TEST(GlEntryPoints, SecondLoadLooksNothingUp) {
    loadGlEntryPoints();
    ASSERT_TRUE(entryPointsLoaded);
    const PFNGLACTIVETEXTUREARBPROC loaded = glActiveTextureARB;
    ASSERT_NE(loaded, nullptr);
    // Cleared by hand as a probe: a second load that looked names up again would fill it, so
    // finding it still null below shows that the load did nothing.
    glActiveTextureARB = nullptr;
    loadGlEntryPoints();
    EXPECT_EQ(glActiveTextureARB, nullptr);
    // Later loads will not refill the pointer, so it has to be restored here for the tests that
    // follow.
    glActiveTextureARB = loaded;
}

// The first load without a current context leaves the pointers null for the whole run,
// while the string queries still see the context once it is current again.
TEST(GlEntryPoints, LoadWithoutCurrentContextKeepsPointersNull) {
    // Earlier tests may have loaded the pointers already, and the load under test must be the
    // first one.
    resetEntryPointsForTesting();
    // Saved before the context is released, because afterwards these queries return null and there
    // would be nothing to make current again.
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    GLXContext context = glXGetCurrentContext();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(glXMakeCurrent(display, None, nullptr));
    loadGlEntryPoints();
    ASSERT_TRUE(glXMakeCurrent(display, drawable, context));

    EXPECT_TRUE(entryPointsLoaded);
    // A context is current now, but the flag was set by the load that had none, so this call must
    // not fill the pointers.
    loadGlEntryPoints();
    EXPECT_EQ(glActiveTextureARB, nullptr);
    EXPECT_EQ(glCreateShader, nullptr);
    EXPECT_EQ(wglGetExtensionsStringARB, nullptr);
    EXPECT_TRUE(extensionSupported("GL_ARB_multitexture"));
    // The result must be an empty string and not null, which EXPECT_STREQ would reject, even
    // though the WGL query pointer is null.
    EXPECT_STREQ(getWglExtensions(), "");

    resetEntryPointsForTesting(); // the tests after this one find the pointers loaded
    loadGlEntryPoints();
}

} // namespace
