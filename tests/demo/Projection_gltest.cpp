/*
 * Reads GL state back to check what reshape, applyInfiniteFrustum and initGlState set. The
 * matrices come back in column-major order, so element col * 4 + row is the one at that row and
 * column. Projection is checked both element by element and through its effect on points, using
 * gluProject or a product worked out by hand. Each test sets the matrices it needs first, because
 * GL state outlives a test.
 */
#include <cmath>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include "demo/AppShell.h"
#include "demo/InfiniteFrustum.h"
#include "demo/Scene.h"
#include "support/GlTestMain.h"

namespace {

void readMatrix(GLenum which, GLfloat m[16]) { glGetFloatv(which, m); }

struct WindowCase {
    const char* name;
    int width, height;
    float element0; // 2n / (r - l) = 1 / (tan 30 * aspect)
};

class ReshapeTest : public ::testing::TestWithParam<WindowCase> {
protected:
    // GL calls need a current context, so a missing window stops the case here.
    void SetUp() override { ASSERT_NE(testsupport::glTestWindow(), 0); }
};

TEST_P(ReshapeTest, SetsTheInfinitePerspectiveWithA60DegreeVerticalView) {
    const WindowCase& c = GetParam();
    reshape(c.width, c.height);
    GLfloat m[16];
    readMatrix(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[0], c.element0, 1e-4);
    EXPECT_NEAR(m[5], 1.7320508f, 1e-5) << "cot 30 degrees";
    // Elements 10 and 11 are -1 and element 14 is -2n, the limits as the far plane goes to
    // infinity; with n = 0.1 that is -0.2.
    EXPECT_FLOAT_EQ(m[10], -1);
    EXPECT_FLOAT_EQ(m[11], -1);
    EXPECT_FLOAT_EQ(m[14], -0.2f);
    EXPECT_EQ(m[15], 0.0f);
    // Elements 8 and 9 are zero because the view is symmetric about its axis.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13}) EXPECT_EQ(m[i], 0.0f) << "element " << i;

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], c.width);
    // The viewport keeps the real size, even height 0; the substitute height 1 serves the aspect
    // alone.
    EXPECT_EQ(viewport[3], c.height);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The first element is cot 30 degrees over the aspect: 1000 x 500 has aspect 2, so 1.7320508 / 2 =
// 0.8660254, and 250 x 500 has aspect 0.5, so 3.4641016.
INSTANTIATE_TEST_SUITE_P(
    Windows, ReshapeTest,
    ::testing::Values(WindowCase{"square", 500, 500, 1.7320508f},
                      WindowCase{"twiceAsWide", 1000, 500, 0.8660254f},
                      WindowCase{"tall", 250, 500, 3.4641016f},
                      // A minimised window: the aspect is taken with height 1.
                      WindowCase{"heightZero", 500, 0, 1.7320508f / 500}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

TEST(Reshape, WideWindowDoublesTheHorizontalExtent) {
    reshape(1000, 500);
    GLfloat m[16];
    readMatrix(GL_PROJECTION_MATRIX, m);
    // Halving the horizontal scale fits twice the extent into the same clip range.
    EXPECT_FLOAT_EQ(m[0], m[5] / 2);
}

TEST(Reshape, LooksFromTheEyeAtTheOriginWithZUp) {
    reshape(500, 500);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLdouble model[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    // The origin lands at the centre of the window, a point above it higher up.
    GLdouble x, y, z;
    ASSERT_TRUE(gluProject(0, 0, 0, model, projection, viewport, &x, &y, &z));
    EXPECT_NEAR(x, 250, 1e-3);
    EXPECT_NEAR(y, 250, 1e-3);
    GLdouble ux, uy, uz;
    ASSERT_TRUE(gluProject(0, 0, 1, model, projection, viewport, &ux, &uy, &uz));
    // With z as the up direction, a step along z moves the point up the window and not sideways.
    EXPECT_NEAR(ux, 250, 1e-3);
    EXPECT_GT(uy, 250);

    // In eye space the origin lies straight ahead at the eye's distance.
    const double distance = std::sqrt(7.0 * 7 + 5 * 5 + 7 * 7);
    // Elements 12 to 14 are the translation column, which is where the origin lands in eye space;
    // the eye looks along -z, hence the minus sign.
    EXPECT_NEAR(model[12], 0, 1e-5);
    EXPECT_NEAR(model[13], 0, 1e-5);
    EXPECT_NEAR(model[14], -distance, 1e-5);
}

TEST(InfiniteFrustum, MultipliesTheCurrentMatrix) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // This scale shows whether the frustum is multiplied onto the current matrix or replaces it.
    // Unscaled, element 0 is 2n / (r - l) = 0.2 / 0.4 = 0.5; multiplied, it is 1.
    glScalef(2, 1, 1);
    applyInfiniteFrustum(-0.1f, 0.3f, -0.2f, 0.2f, 0.1f);
    GLfloat m[16];
    readMatrix(GL_PROJECTION_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 2 * (0.2f / 0.4f));
    EXPECT_FLOAT_EQ(m[5], 0.2f / 0.4f);
    EXPECT_FLOAT_EQ(m[8], 2 * (0.2f / 0.4f)) << "(r + l) / (r - l), scaled";
    EXPECT_FLOAT_EQ(m[9], 0);
    EXPECT_FLOAT_EQ(m[10], -1);
    EXPECT_FLOAT_EQ(m[11], -1);
    EXPECT_FLOAT_EQ(m[14], -0.2f);
    EXPECT_EQ(m[15], 0.0f);
}

// A point at infinity in front of the eye lands on the far end of the depth range instead of
// being clipped.
TEST(InfiniteFrustum, PointsAtInfinityLandOnDepthOne) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    applyInfiniteFrustum(-0.05f, 0.05f, -0.05f, 0.05f, 0.1f);
    GLfloat m[16];
    readMatrix(GL_PROJECTION_MATRIX, m);
    // With w = 0 this is a direction, so the translation column drops out: clip z and clip w both
    // become -1 * -1 = 1, and their ratio is depth 1.
    const float eyePoint[4] = {0.3f, -0.2f, -1, 0};
    float clip[4];
    for (int row = 0; row < 4; ++row) {
        clip[row] = 0;
        for (int col = 0; col < 4; ++col) clip[row] += m[col * 4 + row] * eyePoint[col];
    }
    EXPECT_GT(clip[3], 0);
    EXPECT_FLOAT_EQ(clip[2] / clip[3], 1);
}

TEST(InitGlState, SetsTheFixedStateAndNothingElse) {
    initGlState();
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[1], 0.0f);
    EXPECT_EQ(clear[2], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
    GLint value = -1;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &value);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    glGetIntegerv(GL_POLYGON_SMOOTH_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);
    // From here on the expected values are GL's own initial ones, so a call that changed them
    // would show.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_MODULATE);
}

} // namespace
