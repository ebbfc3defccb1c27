// Extension queries and requireExtensions on a real context (Mesa llvmpipe under Xvfb).

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "glext/GlExtensions.h"
#include "glext/ExtensionTokens.h"
// After gtest: Xlib's macros (None, Bool) collide with gtest's names.
#include <GL/glx.h>

namespace {

const char* glxString() {
    Display* display = glXGetCurrentDisplay();
    return glXQueryExtensionsString(display, DefaultScreen(display));
}

TEST(GlExtensionQueries, StringsAreTheContextsOwn) {
    EXPECT_STREQ(getGlExtensions(), reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    EXPECT_STREQ(getWglExtensions(), glxString());
    EXPECT_TRUE(entryPointsLoaded); // the queries load first
}

TEST(GlExtensionQueries, EveryListedNameIsSupported) {
    const std::set<std::string> glNames = extensionTokens(getGlExtensions());
    const std::set<std::string> glxNames = extensionTokens(glxString());
    ASSERT_FALSE(glNames.empty());
    ASSERT_FALSE(glxNames.empty());
    for (const std::string& name : glNames) EXPECT_TRUE(extensionSupported(name.c_str())) << name;
    for (const std::string& name : glxNames) EXPECT_TRUE(extensionSupported(name.c_str())) << name;
}

TEST(GlExtensionQueries, WindowSystemOnlyNamesAreFoundThroughTheGlxString) {
    const std::set<std::string> glNames = extensionTokens(getGlExtensions());
    std::size_t glxOnly = 0;
    for (const std::string& name : extensionTokens(glxString())) {
        if (glNames.count(name) != 0) continue;
        EXPECT_TRUE(extensionSupported(name.c_str())) << name;
        ++glxOnly;
    }
    if (glxOnly == 0) GTEST_SKIP() << "every GLX name is in the GL string too";
}

TEST(GlExtensionQueries, AbsentOrPartialNamesAreNotSupported) {
    const char* absent[] = {"GL_NV_register_combiners", "WGL_ARB_pbuffer", "GL_ARB_multi",
                            "GL_EXT_texture3", "GL_", "", nullptr};
    for (const char* name : absent) {
        EXPECT_FALSE(extensionSupported(name)) << (name != nullptr ? name : "(null)");
    }
}

TEST(GlExtensionQueries, RequiringPresentExtensionsReturns) {
    char names[] = "GL_ARB_multitexture, GL_EXT_texture3D;GL_ARB_vertex_program\tGLX_SGIX_pbuffer";
    const std::string before = names;
    requireExtensions(names);
    requireExtensions(" ,;\t");
    requireExtensions("");
    EXPECT_EQ(names, before); // the caller's string is left as it was
}

// The child of a death test is a fresh run of this program with its own window.
class RequireExtensionsDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RequireExtensionsDeathTest, FirstMissingNameEndsTheProcess) {
    // The third name is missing too: only the first missing one is examined and reported.
    EXPECT_EXIT(requireExtensions("GL_ARB_multitexture, GL_NV_register_combiners;GL_NO_such_one"),
                ::testing::ExitedWithCode(1),
                "^Error - extension GL_NV_register_combiners not supported\\.\n$");
}

TEST_F(RequireExtensionsDeathTest, PrefixOfAListedNameIsMissing) {
    EXPECT_EXIT(requireExtensions("GL_ARB_multi"), ::testing::ExitedWithCode(1),
                "^Error - extension GL_ARB_multi not supported\\.\n$");
}

} // namespace
