/*
 * Tests whether a caster's bounds can throw a shadow on the near rectangle, for lights given as
 * homogeneous vectors. A table of casters and lights runs against one fixed rectangle, covering
 * the pyramid of a point light, the prism of a directional one and the cases where the light lies
 * in the near plane. A last test derives the same rectangle from matrices, which ties the fixed
 * corners to the order nearRectangleOf returns.
 */
#include <string>

#include <gtest/gtest.h>

#include "shadow/NearPlaneTest.h"

namespace {

using namespace shadow;

// The near rectangle of an eye at the origin looking down -z: 0.2 by 0.2 at z = -0.1.
NearRectangle unitRectangle() {
    // The corners run counter-clockwise from the lower left as the eye sees them. FromMatrices
    // compares them one by one, so the order matters as well as the positions.
    return NearRectangle{{Vector3(-0.1f, -0.1f, -0.1f), Vector3(0.1f, -0.1f, -0.1f),
                          Vector3(0.1f, 0.1f, -0.1f), Vector3(-0.1f, 0.1f, -0.1f)}};
}

Bounds sphereAt(float x, float y, float z, float radius) {
    Bounds b{};
    b.centre = Vector3(x, y, z);
    b.min = Vector3(x - radius, y - radius, z - radius);
    b.max = Vector3(x + radius, y + radius, z + radius);
    b.radius = radius;
    return b;
}

// A light with w = 1 is a position, and one with w = 0 is a direction pointing towards the light.
// The expected answer is true where a shadow cannot be ruled out, so it does not promise that
// there is one.
struct PyramidCase {
    const char* name;
    Bounds caster;
    Vector4 light;
    bool mayBeShadowed;
};

class NearPlaneTestCase : public ::testing::TestWithParam<PyramidCase> {};

TEST_P(NearPlaneTestCase, PyramidFromLightToNearRectangle) {
    EXPECT_EQ(nearPlaneMayBeShadowed(GetParam().caster, GetParam().light, unitRectangle()),
              GetParam().mayBeShadowed);
}

// With the light in the near plane the pyramid is flat, and the answer is true even for a caster
// far to the side. In the miss with the sideways prism, the caster reaches down to y = 4 while the
// prism stays within 0.1 of y = 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearPlaneTestCase,
    ::testing::Values(
        PyramidCase{"caster_between_light_and_eye", sphereAt(0, 0, -5, 1), Vector4(0, 0, -10, 1), true},
        PyramidCase{"caster_beside_the_pyramid", sphereAt(5, 0, -5, 1), Vector4(0, 0, -10, 1), false},
        PyramidCase{"caster_behind_the_light", sphereAt(0, 0, -15, 1), Vector4(0, 0, -10, 1), false},
        PyramidCase{"caster_behind_the_eye_light_in_front", sphereAt(0, 0, 5, 1), Vector4(0, 0, -10, 1), false},
        PyramidCase{"caster_behind_the_eye_light_behind_it", sphereAt(0, 0, 5, 1), Vector4(0, 0, 10, 1), true},
        PyramidCase{"light_inside_the_bounds", sphereAt(3, 3, -3, 2), Vector4(3, 3, -3, 1), true},
        PyramidCase{"light_in_the_near_plane", sphereAt(30, 0, 0, 1), Vector4(5, 0, -0.1f, 1), true},
        PyramidCase{"directional_towards_the_caster", sphereAt(0, 0, -5, 1), Vector4(0, 0, -1, 0), true},
        PyramidCase{"directional_away_from_the_caster", sphereAt(0, 0, -5, 1), Vector4(0, 0, 1, 0), false},
        PyramidCase{"directional_sideways_prism_misses", sphereAt(0, 5, -5, 1), Vector4(1, 0, -1, 0), false},
        PyramidCase{"directional_in_the_near_plane", sphereAt(0, 5, -5, 1), Vector4(1, 0, 0, 0), true},
        PyramidCase{"directional_sideways_prism_hits", sphereAt(5, 0, -0.1f, 1), Vector4(1, 0, -0.01f, 0), true},
        // Halfway to the light the pyramid is about 0.05 wide on each side of the axis.
        PyramidCase{"sphere_reaching_a_side", sphereAt(0.7f, 0, -10, 0.7f), Vector4(0, 0, -20, 1), true},
        PyramidCase{"sphere_short_of_a_side", sphereAt(0.9f, 0, -10, 0.7f), Vector4(0, 0, -20, 1), false},
        PyramidCase{"no_light", sphereAt(0, 0, -5, 1), Vector4(0, 0, 0, 0), false}),
    [](const ::testing::TestParamInfo<PyramidCase>& info) { return std::string(info.param.name); });

// gluLookAt from (0, 0, 0) down -z and a symmetric frustum of near distance 0.1.
TEST(NearRectangle, FromMatrices) {
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double n = 0.1, r = 0.1;
    // Column-major, with the far plane at infinity: the usual depth terms become -1 and -2n. A
    // point at z = -0.1 gets clip z = 0.1 - 0.2 = -0.1 and w = 0.1, so it lands on depth -1, the
    // near plane.
    const double projection[16] = {n / r, 0, 0, 0, 0, n / r, 0, 0, 0, 0, -1, -1, 0, 0, -2 * n, 0};
    const NearRectangle rect = nearRectangleOf(identity, projection);
    const NearRectangle expected = unitRectangle();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rect.corner[i].x, expected.corner[i].x, 1e-6);
        EXPECT_NEAR(rect.corner[i].y, expected.corner[i].y, 1e-6);
        EXPECT_NEAR(rect.corner[i].z, expected.corner[i].z, 1e-6);
    }
}

} // namespace
