#include <GL/gl.h>
#include <gtest/gtest.h>

#include "glext/GlExtensions.h"

namespace {

TEST(GlEntryPoints, MultitexturePointersWorkThroughTheirBareNames) {
    loadGlEntryPoints();
    ASSERT_NE(glActiveTextureARB, nullptr);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE1_ARB);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_NE(glMultiTexCoord2fvARB, nullptr);
    EXPECT_NE(glMultiTexCoord3fvARB, nullptr);
    EXPECT_NE(glCompressedTexImage2DARB, nullptr);
}

} // namespace
