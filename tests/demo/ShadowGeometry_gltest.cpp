#include <cmath>
#include <cstdlib>
#include <string>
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

// Whole-frame check of the floor's shadow against the exact torus: every visible floor pixel is
// classified by casting the ray from its floor point to the light against two analytic tori that
// bracket the faceted mesh, one inside it and one enclosing it.

namespace {

using namespace demotest;

constexpr int kSize = 500;
constexpr double kCentreLine = 1.5;
// The mesh's tube is a 30-gon inscribed in radius 0.6, so its flats lie at 0.6 cos(pi/30), about
// 0.597, and its ring is likewise inscribed; the margins also cover rasterisation at the edge.
constexpr double kShrunkTube = 0.56;
constexpr double kGrownTube = 0.62;

struct Point {
    double x, y, z;
};

// Distance from p to the surface of the torus with the given tube radius; negative inside.
double torusDistance(const Point& p, double tube) {
    const double ring = std::hypot(p.x, p.y) - kCentreLine;
    return std::hypot(ring, p.z) - tube;
}

// Sphere tracing: the distance bound is 1-Lipschitz, so no step can jump over the tube.
bool segmentHitsTorus(const Point& from, const Point& to, double tube) {
    const Point d{to.x - from.x, to.y - from.y, to.z - from.z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    double t = 0;
    while (t < length) {
        const Point p{from.x + d.x * t / length, from.y + d.y * t / length, from.z + d.z * t / length};
        const double distance = torusDistance(p, tube);
        if (distance < 1e-5) return true;
        t += distance;
    }
    return false;
}

bool isGrey(const unsigned char* rgba) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(rgba[i] - 128) > 1) return false;
    }
    return true;
}

bool isWhite(const unsigned char* rgba) { return rgba[0] == 255 && rgba[1] == 255 && rgba[2] == 255; }

struct FrameCounts {
    int floor = 0;
    int lit = 0;
    int shadowed = 0;
    int unjudged = 0;
    // Lit pixels whose light passes through the torus's hole, inside the ring of its shadow.
    int litThroughHole = 0;
    int wrongLit = 0;
    int wrongThroughHole = 0;
    int wrongShadowed = 0;
};

struct LightCase {
    int elapsedMs;
    // How many floor pixels lit through the hole are in view from the eye at least; the torus
    // hides more of them as the light moves round towards the eye's side.
    int minLitThroughHole;
};

class ShadowGeometryTest : public ::testing::TestWithParam<LightCase> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(testsupport::drawUntexturedDemoFrame(kSize, GetParam().elapsedMs));
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        rgba.resize(kSize * kSize * 4);
        stencil.resize(kSize * kSize);
        depth.resize(kSize * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
        glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }

    bool unproject(double wx, double wy, double wz, Point& out) const {
        return gluUnProject(wx, wy, wz, model, projection, viewport, &out.x, &out.y, &out.z) == GL_TRUE;
    }

    // The floor point seen through the centre of pixel (x, y), when the floor is what the depth
    // buffer holds there. The point is the exact view ray's crossing of z = -1; the depth only
    // decides which surface is visible.
    bool visibleFloorPoint(int x, int y, Point& floorPoint) const {
        const double wx = x + 0.5, wy = y + 0.5;
        Point seen{}, nearPoint{}, farPoint{};
        if (!unproject(wx, wy, depth[y * kSize + x], seen)) return false;
        if (std::abs(seen.z + 1) > 0.02 || std::abs(seen.x) > 8 || std::abs(seen.y) > 8) return false;
        if (!unproject(wx, wy, 0, nearPoint) || !unproject(wx, wy, 0.5, farPoint)) return false;
        const double t = (-1 - nearPoint.z) / (farPoint.z - nearPoint.z);
        floorPoint = Point{nearPoint.x + (farPoint.x - nearPoint.x) * t,
                           nearPoint.y + (farPoint.y - nearPoint.y) * t, -1};
        return true;
    }

    FrameCounts classifyFloor() const {
        const Point lamp{light.x, light.y, light.z};
        FrameCounts counts;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                Point p{};
                if (!visibleFloorPoint(x, y, p)) continue;
                ++counts.floor;
                const int i = y * kSize + x;
                const unsigned char* colour = &rgba[i * 4];
                if (!segmentHitsTorus(p, lamp, kGrownTube)) {
                    ++counts.lit;
                    if (stencil[i] != 0 || !isWhite(colour)) ++counts.wrongLit;
                    if (crossesInsideRing(p, lamp)) {
                        ++counts.litThroughHole;
                        if (stencil[i] != 0 || !isWhite(colour)) ++counts.wrongThroughHole;
                    }
                } else if (segmentHitsTorus(p, lamp, kShrunkTube)) {
                    ++counts.shadowed;
                    if (stencil[i] == 0 || !isGrey(colour)) ++counts.wrongShadowed;
                } else {
                    ++counts.unjudged;
                }
            }
        }
        return counts;
    }

    static bool crossesInsideRing(const Point& p, const Point& lamp) {
        const double t = -p.z / (lamp.z - p.z);
        return std::hypot(p.x + (lamp.x - p.x) * t, p.y + (lamp.y - p.y) * t) < kCentreLine;
    }

    std::vector<unsigned char> rgba, stencil;
    std::vector<float> depth;
    GLdouble model[16], projection[16];
    GLint viewport[4];
};

TEST_P(ShadowGeometryTest, FloorShadowMatchesTheAnalyticTorus) {
    const FrameCounts c = classifyFloor();
    RecordProperty("floor", c.floor);
    RecordProperty("lit", c.lit);
    RecordProperty("shadowed", c.shadowed);
    RecordProperty("unjudged", c.unjudged);
    RecordProperty("litThroughHole", c.litThroughHole);
    EXPECT_EQ(c.wrongLit, 0) << "of " << c.lit << " floor pixels the torus cannot shadow";
    EXPECT_EQ(c.wrongShadowed, 0) << "of " << c.shadowed << " floor pixels the torus must shadow";
    // Both classes well populated, and few pixels left between them.
    EXPECT_GT(c.lit, 50000);
    EXPECT_GT(c.shadowed, 5000);
    EXPECT_LT(c.unjudged, c.shadowed / 2);
}

// Light through the torus's hole reaches the floor inside the ring of its shadow, and no shadow
// count is left there. Where the torus hides the floor hit by the ray through its centre, the
// other rays through the hole still land in view.
TEST_P(ShadowGeometryTest, LightThroughTheHoleReachesTheFloor) {
    const FrameCounts c = classifyFloor();
    EXPECT_GE(c.litThroughHole, GetParam().minLitThroughHole);
    EXPECT_EQ(c.wrongThroughHole, 0) << "of " << c.litThroughHole;

    const double t = (light.z + 1) / light.z;
    const WindowPoint w = project(Vector3(light.x - light.x * t, light.y - light.y * t, -1));
    ASSERT_TRUE(inWindow(w));
    Point p{};
    if (!visibleFloorPoint(w.x, w.y, p)) return;
    const int i = w.y * kSize + w.x;
    EXPECT_FALSE(segmentHitsTorus(p, Point{light.x, light.y, light.z}, kGrownTube));
    EXPECT_EQ(stencil[i], 0);
    EXPECT_TRUE(isWhite(&rgba[i * 4]));
}

INSTANTIATE_TEST_SUITE_P(LightPositions, ShadowGeometryTest,
                         ::testing::Values(LightCase{0, 500}, LightCase{250, 500}, LightCase{700, 50},
                                           LightCase{1000, 20}));

} // namespace
