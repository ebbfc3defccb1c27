/*
 * Checks that the test window's context has at least 8 stencil bits and 16 depth bits.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/GlTestMain.h"

TEST(GlTestContext, HasDepthAndStencilBuffers) {
    ASSERT_NE(testsupport::glTestWindow(), 0);
    GLint stencilBits = 0, depthBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(stencilBits, 8);
    EXPECT_GE(depthBits, 16);
}
