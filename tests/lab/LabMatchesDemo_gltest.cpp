#include <gtest/gtest.h>

#include "demo/AppShell.h"
#include "demo/Display.h"
#include "demo/LightOrbit.h"
#include "demo/Scene.h"
#include "support/DemoFrame.h"
#include "support/GlTestMain.h"
#include "tests/lab/LabRender.h"

// The lab's default scene is the demo's: from the demo's camera, with the light where the
// demo's orbit puts it, the untextured frames are the same pixel for pixel, with z-pass and
// with the automatic choice (which picks z-pass there), in one pass or in two.

namespace {

using namespace labtest;

class LabMatchesDemoTest : public ::testing::TestWithParam<int> {};

TEST_P(LabMatchesDemoTest, UntexturedFramesAreTheSame) {
    ASSERT_NO_FATAL_FAILURE(testsupport::drawUntexturedDemoFrame(kSize, GetParam()));
    RenderedFrame demo;
    readBack(demo);

    const shadow::ShadowGlSupport support = shadow::queryShadowGlSupport();
    lab::LabScene scene(prepared({"torus"}), support);
    const shadow::ShadowCounter counter(support);
    const Vector4 orbit = lab::orbitLight(GetParam());
    ASSERT_EQ(orbit.x, light.x);
    ASSERT_EQ(orbit.y, light.y);
    ASSERT_EQ(orbit.z, light.z);
    for (shadow::Technique technique : {shadow::Technique::zPass, shadow::Technique::automatic}) {
        for (shadow::StencilCounting counting : {shadow::StencilCounting::twoSided, shadow::StencilCounting::twoPass}) {
            shadow::ShadowSettings settings;
            settings.technique = technique;
            settings.counting = counting;
            const RenderedFrame frame = renderLabFrame(scene, counter, Vector3(7, 5, 7), orbit, settings);
            EXPECT_EQ(frame.result.report.zPassCasters, 1);
            int colourDiffers = 0, stencilDiffers = 0;
            for (int i = 0; i < kSize * kSize; ++i) {
                for (int c = 0; c < 3; ++c) colourDiffers += frame.rgba[i * 4 + c] != demo.rgba[i * 4 + c];
                stencilDiffers += frame.stencil[i] != demo.stencil[i];
            }
            EXPECT_EQ(colourDiffers, 0);
            EXPECT_EQ(stencilDiffers, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LightPositions, LabMatchesDemoTest, ::testing::Values(0, 600, 1000));

} // namespace
