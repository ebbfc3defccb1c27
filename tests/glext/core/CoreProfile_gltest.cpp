// A core-profile context has no GL_EXTENSIONS string: the layer lists its extensions from
// glGetStringi, so the queries and the entry-point lookup see them as on any other context.

#include <cstring>
#include <string>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "glext/GlExtensions.h"
#include "support/GlTestMain.h"

// After gtest: Xlib's macros (None, Bool) collide with gtest's names.
#include <GL/glx.h>

namespace {

class CoreProfile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::glTestWindow(), 0);
        GLint profile = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        ASSERT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0) << "no core-profile context";
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // The driver's names, one by one, joined by single spaces.
    static std::string listedOneByOne() {
        const auto getStringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glGetStringi")));
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        std::string names;
        for (GLint i = 0; i < count; ++i) {
            if (!names.empty()) names += ' ';
            names += reinterpret_cast<const char*>(getStringi(GL_EXTENSIONS, GLuint(i)));
        }
        return names;
    }
};

TEST_F(CoreProfile, ExtensionStringJoinsTheListedNames) {
    const char* list = getGlExtensions();
    ASSERT_NE(list, nullptr);
    const std::string expected = listedOneByOne();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(list, expected);
    EXPECT_EQ(getGlExtensions(), list); // kept, like the driver's own string
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); // GL_EXTENSIONS was never asked for
}

TEST_F(CoreProfile, ListedExtensionsAreSupportedAndTheirPointersLoaded) {
    loadGlEntryPoints();
    EXPECT_TRUE(extensionSupported("GL_ARB_vertex_buffer_object"));
    EXPECT_FALSE(extensionSupported("GL_ARB_vertex_buffer"));
    const std::string names = listedOneByOne();
    const std::string last = names.substr(names.rfind(' ') + 1);
    EXPECT_TRUE(extensionSupported(last.c_str())) << last;
    EXPECT_NE(glBindBufferARB, nullptr);
    EXPECT_NE(glGenBuffersARB, nullptr);
    EXPECT_NE(glCreateShader, nullptr); // a core group, by version
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CoreProfile, RequiringAListedExtensionReturns) {
    const std::string names = listedOneByOne();
    const std::string first = names.substr(0, names.find(' '));
    requireExtensions(("GL_ARB_vertex_buffer_object, " + first).c_str());
    SUCCEED();
}

} // namespace
