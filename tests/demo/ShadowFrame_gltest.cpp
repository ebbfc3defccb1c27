#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "demo/AppShell.h"
#include "demo/Display.h"
#include "demo/LightOrbit.h"
#include "demo/Scene.h"
#include "glext/GlExtensions.h"
#include "support/DemoFrame.h"
#include "support/GlTestMain.h"
#include "tests/demo/FrameProbe.h"

namespace {

using namespace demotest;

// Renders one frame, untextured, for the light at the given milliseconds on its orbit, and
// leaves it in the back buffer. The times put the light on the far side of the torus from the
// eye, so that the shadow falls towards the camera.
class ShadowFrameTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(testsupport::drawUntexturedDemoFrame(500, GetParam()));
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }

    static void expectVisibleFloor(const WindowPoint& p, const PixelValues& r) {
        ASSERT_TRUE(inWindow(p));
        ASSERT_NEAR(r.depth, p.depth, 1e-3) << "the floor is not the visible surface there";
    }
};

bool isGrey(const unsigned char* rgba) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(rgba[i] - 128) > 1) return false;
    }
    return true;
}

bool isWhite(const unsigned char* rgba) { return rgba[0] == 255 && rgba[1] == 255 && rgba[2] == 255; }

TEST_P(ShadowFrameTest, FloorInTheTorusShadowIsGreyWithAStencilCount) {
    const WindowPoint p = project(shadowOnFloor(light));
    const PixelValues r = readPixel(p);
    expectVisibleFloor(p, r);
    EXPECT_TRUE(isGrey(r.rgba)) << int(r.rgba[0]) << "," << int(r.rgba[1]) << "," << int(r.rgba[2]);
    EXPECT_GT(r.stencil, 0);
}

TEST_P(ShadowFrameTest, FloorOutsideTheShadowIsWhiteWithStencilZero) {
    const WindowPoint p = project(litFloor(light));
    const PixelValues r = readPixel(p);
    expectVisibleFloor(p, r);
    EXPECT_TRUE(isWhite(r.rgba)) << int(r.rgba[0]) << "," << int(r.rgba[1]) << "," << int(r.rgba[2]);
    EXPECT_EQ(r.stencil, 0);
}

TEST_P(ShadowFrameTest, LightMarkerIsWhite) {
    const WindowPoint p = project(Vector3(light.x, light.y, light.z));
    const PixelValues r = readPixel(p);
    EXPECT_TRUE(isWhite(r.rgba)) << int(r.rgba[0]) << "," << int(r.rgba[1]) << "," << int(r.rgba[2]);
    // The sphere's front lies 0.1 closer than its centre, in front of whatever is behind it.
    EXPECT_LT(r.depth, p.depth);
}

// Across the whole window a surface is grey exactly where its shadow count is not zero
// (background pixels stay black; the light marker is white whatever the stencil holds).
TEST_P(ShadowFrameTest, GreyExactlyWhereTheCountIsNotZero) {
    std::vector<unsigned char> rgba(500 * 500 * 4), stencil(500 * 500);
    glReadPixels(0, 0, 500, 500, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glReadPixels(0, 0, 500, 500, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    const WindowPoint marker = project(Vector3(light.x, light.y, light.z));
    int grey = 0, white = 0, mismatched = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            const int i = y * 500 + x;
            const unsigned char* c = &rgba[i * 4];
            if (c[0] == 0 && c[1] == 0 && c[2] == 0) continue;
            if (std::hypot(x - marker.x, y - marker.y) < 12) continue;
            if (isGrey(c)) {
                ++grey;
                if (stencil[i] == 0) ++mismatched;
            } else if (isWhite(c)) {
                ++white;
                if (stencil[i] != 0) ++mismatched;
            } else {
                ++mismatched;
            }
        }
    }
    EXPECT_GT(grey, 1000);
    EXPECT_GT(white, 1000);
    EXPECT_EQ(mismatched, 0);
}

TEST_P(ShadowFrameTest, DisplayLeavesStencilTestOffAndDepthFunctionLess) {
    display();
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LESS);
    GLboolean colourMask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    for (GLboolean channel : colourMask) EXPECT_TRUE(channel);
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(LightPositions, ShadowFrameTest,
                         ::testing::Values(600, 785, 1000, 1178));

} // namespace
