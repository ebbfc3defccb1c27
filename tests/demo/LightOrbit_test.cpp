/*
 * Checks the scene's starting values and then the light's orbit, which updateLight computes from
 * elapsed milliseconds alone. The tests share the global light and angle, so a case that depends
 * on an earlier position sets it first.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "demo/LightOrbit.h"
#include "demo/Scene.h"

namespace {

// First in the file: the other cases move the light.
TEST(Scene, StartsWithTheSpecifiedCameraLightAndTorus) {
    EXPECT_EQ(eye.x, 7.0f);
    EXPECT_EQ(eye.y, 5.0f);
    EXPECT_EQ(eye.z, 7.0f);
    EXPECT_EQ(light.x, 5.0f);
    EXPECT_EQ(light.y, 0.0f);
    EXPECT_EQ(light.z, 4.0f);
    EXPECT_EQ(light.w, 1.0f);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(torus.getNumVertices(), 900);
    EXPECT_EQ(torus.getNumFaces(), 1800);
    // In a closed triangle mesh two faces share each edge: 1800 * 3 / 2 = 2700.
    EXPECT_EQ(torus.getNumEdges(), 2700);
    EXPECT_EQ(floorTexture, 0u);
    EXPECT_EQ(torusTexture, 0u);
}

struct OrbitCase {
    int elapsedMs;
    float angle;
    float x, y, z;
};

class LightOrbitTest : public ::testing::TestWithParam<OrbitCase> {};

TEST_P(LightOrbitTest, PutsTheLightWhereTheElapsedTimeSays) {
    const OrbitCase& c = GetParam();
    light = Vector4(5, 0, 4, 1);
    updateLight(c.elapsedMs);
    EXPECT_FLOAT_EQ(angle, c.angle);
    EXPECT_NEAR(light.x, c.x, 1e-4);
    EXPECT_NEAR(light.y, c.y, 1e-4);
    EXPECT_NEAR(light.z, c.z, 1e-4);
    EXPECT_EQ(light.w, 1.0f);
    // On the orbit: radius 2 around the z axis, height within 3 +- 0.9.
    EXPECT_NEAR(std::hypot(light.x, light.y), 2.0, 1e-5);
    EXPECT_LE(std::fabs(light.z - 3), 0.9f + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Orbit, LightOrbitTest,
                         ::testing::Values(OrbitCase{0, 0, 2, 0, 3},
                                           OrbitCase{250, 1, 1.0806f, 1.6829f, 3.2945f},
                                           OrbitCase{1000, 4, -1.3073f, -1.5136f, 3.8747f}));

TEST(LightOrbit, RoundsEachSineAndCosineToFloatFirst) {
    updateLight(250);
    const float a = 1.0f;
    EXPECT_EQ(light.x, 2 * std::cos(a));
    EXPECT_EQ(light.y, 2 * std::sin(a));
    // 0.9 is a double, so the float sine is scaled and added in double and the sum rounded once;
    // the exact comparison needs the same steps.
    EXPECT_EQ(light.z, static_cast<float>(3 + 0.9 * std::sin(a / 3)));
}

TEST(LightOrbit, DependsOnElapsedTimeOnly) {
    updateLight(250);
    const Vector4 first = light;
    // An angle that accumulated from call to call would end elsewhere after these two.
    updateLight(1000);
    updateLight(17);
    updateLight(250);
    EXPECT_EQ(light.x, first.x);
    EXPECT_EQ(light.y, first.y);
    EXPECT_EQ(light.z, first.z);
}

TEST(LightOrbit, KeepsAnyW) {
    light.w = 0.5f;
    updateLight(1000);
    EXPECT_EQ(light.w, 0.5f);
}

} // namespace
