/*
 * Draws a torus into a real GL window and reads back depth, colour and the current vertex
 * attributes to see what its two drawing methods sent. The fixture sets up a fixed orthographic
 * view before each test, so a point of the z = 0 plane maps to a known pixel and a height to a
 * known depth. All tests share the state of one GL context; whatever a test changes must be undone
 * by TearDown or by the test itself, or the next one inherits it.
 */
#include "mesh/Torus.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "glext/GlExtensions.h"
#include "support/GlTestMain.h"

namespace {

constexpr int kSize = 500;
// 5 units over 500 pixels make one pixel 0.01 units wide.
constexpr float kHalfExtent = 2.5f; // the view spans [-2.5, 2.5] in x and y

// Looks straight down the z axis at the torus, which lies around it in the z = 0 plane.
class TorusDrawTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before the entry points are loaded, since looking them up needs a current GL
        // context. A fatal failure or a skip in SetUp keeps the test body from running.
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        if (glMultiTexCoord2fvARB == nullptr || glMultiTexCoord3fvARB == nullptr ||
            glActiveTextureARB == nullptr)
            GTEST_SKIP() << "no GL_ARB_multitexture";
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kHalfExtent, kHalfExtent, -kHalfExtent, kHalfExtent, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_TEXTURE_2D);
        glFrontFace(GL_CCW);
        glClearColor(0, 0, 0, 0);
        // Pixels that nothing covers keep a depth of exactly 1, which the tests compare without
        // tolerance.
        glClearDepth(1);
    }
    // Needed because draw() leaves culling enabled and one test swaps the front face.
    void TearDown() override {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }

    void clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

    static std::vector<float> readDepth() {
        std::vector<float> depth(kSize * kSize);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        return depth;
    }
    // The depth at the pixel that shows the point (x, y) of the z = 0 plane.
    static float depthAt(const std::vector<float>& depth, float x, float y) {
        return depth[pixelRow(y) * kSize + pixelColumn(x)];
    }
    static int pixelColumn(float x) { return toPixel(x); }
    static int pixelRow(float y) { return toPixel(y); }
    // For example, 1.5 gives (1.5 + 2.5) / 5 * 500 = 400, and 0 gives 250. Coordinates must stay
    // below 2.5, which would map to 500, one past the last pixel. Rows are read from the bottom
    // up, so y needs no flipping.
    static int toPixel(float coordinate) {
        return static_cast<int>((coordinate + kHalfExtent) / (2 * kHalfExtent) * kSize);
    }
    // Window depth of an eye-space height z under the [-10, 10] orthographic range.
    static float windowDepth(float z) { return 0.5f - z / 20; }

    // Covers radii from 0.9 to 2.1. It is built anew for each test and before SetUp runs, so its
    // constructor cannot count on the GL entry points being loaded.
    Torus torus{0.6f, 1.5f, 30, 30};
};

TEST_F(TorusDrawTest, BothDrawingsProduceIdenticalDepth) {
    clear();
    torus.drawBasic();
    const std::vector<float> basic = readDepth();
    clear();
    torus.draw();
    const std::vector<float> full = readDepth();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Compared byte for byte: the same positions under the same matrices must give the same depth,
    // whichever method sends them.
    EXPECT_EQ(std::memcmp(basic.data(), full.data(), basic.size() * sizeof(float)), 0);

    // The top of the tube over the centre line is nearest; the hole and the outside stay clear.
    EXPECT_NEAR(depthAt(full, 1.5f, 0.01f), windowDepth(0.6f), 0.002f);
    // A height of 0.6 gives 0.5 - 0.03 = 0.47. With 30 sides no vertex sits at the very top; the
    // nearest, at 84 and 96 degrees, reach about 0.597, and the tolerance covers the difference.
    EXPECT_NEAR(depthAt(full, 0, -1.5f), windowDepth(0.6f), 0.002f);
    EXPECT_EQ(depthAt(full, 0, 0), 1.0f);
    // 0.8 lies in the hole and 2.2 outside the tube, while 1.0 and 2.0 below are far enough inside
    // the outline that its straight edges do not matter.
    EXPECT_EQ(depthAt(full, 0.8f, 0.01f), 1.0f);
    EXPECT_EQ(depthAt(full, 2.2f, 0.01f), 1.0f);
    EXPECT_LT(depthAt(full, 1.0f, 0.01f), 1.0f);
    EXPECT_LT(depthAt(full, 2.0f, 0.01f), 1.0f);
}

TEST_F(TorusDrawTest, FacesAreCounterClockwiseFromOutsideAndBackFacesCulled) {
    // With clockwise fronts the faces towards the viewer are the culled ones, so only the
    // inside of the tube's lower half remains.
    glFrontFace(GL_CW);
    clear();
    torus.draw();
    std::vector<float> depth = readDepth();
    // The lower wall is at 0.5 + 0.03 = 0.53. Were the upper wall drawn as well, it would win the
    // depth test with 0.47.
    EXPECT_NEAR(depthAt(depth, 1.5f, 0.01f), windowDepth(-0.6f), 0.002f);
    clear();
    torus.drawBasic();
    depth = readDepth();
    EXPECT_NEAR(depthAt(depth, 1.5f, 0.01f), windowDepth(-0.6f), 0.002f);
}

TEST_F(TorusDrawTest, CullingStateLeftBehind) {
    // Starts from the opposite of what is expected afterwards, so the values found must have been
    // set by draw().
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    torus.draw();
    GLint mode = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(mode, GL_BACK);

    // Only the mode needs changing back, as draw() has just left culling enabled.
    glCullFace(GL_FRONT);
    torus.drawBasic();
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(mode, GL_BACK);
}

void expectCurrentTexCoord(GLenum unit, float s, float t, float r) {
    glActiveTextureARB(unit);
    // The query answers for the active unit, hence the switch before it and the return to unit 0
    // after it. Commands with two or three components set q to 1, and those with two set r to 0.
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, current);
    EXPECT_FLOAT_EQ(current[0], s);
    EXPECT_FLOAT_EQ(current[1], t);
    EXPECT_FLOAT_EQ(current[2], r);
    EXPECT_FLOAT_EQ(current[3], 1);
    glActiveTextureARB(GL_TEXTURE0_ARB);
}

void expectCurrentNormal(float x, float y, float z) {
    GLfloat current[3] = {};
    glGetFloatv(GL_CURRENT_NORMAL, current);
    EXPECT_FLOAT_EQ(current[0], x);
    EXPECT_FLOAT_EQ(current[1], y);
    EXPECT_FLOAT_EQ(current[2], z);
}

// Plants values that the torus does not send: its tangents, binormals and normals have unit
// length, and these vectors do not. An attribute that was left alone can thus be told from one
// that was sent.
void setSentinels() {
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB})
        glMultiTexCoord3fvARB(unit, Vector3(7, 8, 9));
    glNormal3f(0.25f, 0.5f, 0.75f);
}

TEST_F(TorusDrawTest, DrawSendsTextureCoordinateTangentBinormalAndNormal) {
    setSentinels();
    torus.draw();
    // The current attributes are those of the last corner sent.
    const Face& last = torus.getFaces()[torus.getNumFaces() - 1];
    const Vertex& v = torus.getVertices()[last.index[2]];
    expectCurrentTexCoord(GL_TEXTURE0_ARB, v.tex.x, v.tex.y, 0);
    expectCurrentTexCoord(GL_TEXTURE1_ARB, v.t.x, v.t.y, v.t.z);
    expectCurrentTexCoord(GL_TEXTURE2_ARB, v.b.x, v.b.y, v.b.z);
    expectCurrentNormal(v.n.x, v.n.y, v.n.z);
}

TEST_F(TorusDrawTest, DrawBasicSendsOnlyTheTextureCoordinate) {
    setSentinels();
    torus.drawBasic();
    const Face& last = torus.getFaces()[torus.getNumFaces() - 1];
    const Vertex& v = torus.getVertices()[last.index[2]];
    expectCurrentTexCoord(GL_TEXTURE0_ARB, v.tex.x, v.tex.y, 0);
    expectCurrentTexCoord(GL_TEXTURE1_ARB, 7, 8, 9);
    expectCurrentTexCoord(GL_TEXTURE2_ARB, 7, 8, 9);
    expectCurrentNormal(0.25f, 0.5f, 0.75f);
}

TEST_F(TorusDrawTest, LeavesTheColourToTheCaller) {
    glColor3f(0.5f, 0.5f, 0.5f);
    clear();
    torus.drawBasic();
    GLubyte pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(pixelColumn(1.5f), pixelRow(0.01f), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // 0.5 * 255 is 127.5, which may be rounded either way.
    EXPECT_NEAR(pixel[0], 128, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 128, 1);
    glReadPixels(pixelColumn(0), pixelRow(0), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    // The current colour outlives the test and TearDown does not reset it.
    glColor3f(1, 1, 1);
}

} // namespace
