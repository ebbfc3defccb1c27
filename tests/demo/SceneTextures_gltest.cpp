/*
 * Checks loading of the scene's two images and what a loaded floor texture does to a rendered
 * frame. The loader looks under ../../Textures from the working directory, so the fixture moves
 * into root/a/b and each test decides what root/Textures holds. The frame test writes a plain
 * floor image, loads it, draws, and compares pixels at projected scene points with the image's
 * colour. Texture names and the light are globals shared with the drawing code.
 */
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo/AppShell.h"
#include "demo/Display.h"
#include "demo/LightOrbit.h"
#include "demo/Scene.h"
#include "demo/SceneTextures.h"
#include "glext/GlExtensions.h"
#include "loaders/BmpWriter.h"
#include "support/GlTestMain.h"
#include "support/TestPaths.h"
#include "tests/demo/FrameProbe.h"

namespace {

// Runs the test from a fresh folder two levels down, with no Textures/ above it.
class SceneTexturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        previousDir = previous;
        const std::string runDir = root.path() + "/a/b";
        ASSERT_EQ(std::system(("mkdir -p '" + runDir + "'").c_str()), 0);
        ASSERT_EQ(chdir(runDir.c_str()), 0);
    }
    // The working directory belongs to the whole process, so later tests would otherwise start
    // from this folder.
    void TearDown() override { ASSERT_EQ(chdir(previousDir.c_str()), 0); }

    testsupport::TempDir root;
    std::string previousDir;
};

TEST_F(SceneTexturesTest, MissingImagesLeaveBothNamesZeroWithAMessageEachFloorFirst) {
    // Starting from nonzero names proves that a failed load writes zero and does not merely leave
    // the old value.
    floorTexture = 7;
    torusTexture = 7;
    ::testing::internal::CaptureStderr();
    loadSceneTextures();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(floorTexture, 0u);
    EXPECT_EQ(torusTexture, 0u);
    EXPECT_EQ(messages, "Cannot load \"../../Textures/oak.bmp\"\n"
                        "Cannot load \"../../Textures/Oxidated.jpg\"\n");
}

// Only the floor image there: a plain colour, so that lit and shadowed texels are known.
TEST_F(SceneTexturesTest, WithOnlyTheFloorImageTheFloorIsTexturedAtFullAndHalfBrightness) {
    const unsigned char colour[3] = {200, 100, 40};
    std::vector<uint8_t> rows(8 * 8 * 3);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = colour[i % 3];
    ASSERT_EQ(std::system(("mkdir -p '" + root.path() + "/Textures'").c_str()), 0);
    ASSERT_TRUE(writeBmp((root.path() + "/Textures/oak.bmp").c_str(), 8, 8, rows.data()));

    ::testing::internal::CaptureStderr();
    loadSceneTextures();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(floorTexture, 0u);
    EXPECT_EQ(torusTexture, 0u);
    EXPECT_EQ(messages, "Cannot load \"../../Textures/Oxidated.jpg\"\n");

    initGlState();
    // Sets the projection, viewport and camera that the drawing uses and that project() later
    // reads back.
    reshape(500, 500);
    // The light must be placed before drawing, since the probe points below are computed from the
    // same global.
    updateLight(785);
    drawFrame();
    glFinish();
    glReadBuffer(GL_BACK);
    const demotest::PixelValues lit = demotest::readPixel(demotest::project(demotest::litFloor(light)));
    const demotest::PixelValues shadowed =
        demotest::readPixel(demotest::project(demotest::shadowOnFloor(light)));
    // Shadowed texels are half as bright: 200, 100, 40 become 100, 50, 20, with one step allowed
    // for rounding.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lit.rgba[i], colour[i], 1) << "channel " << i;
        EXPECT_NEAR(shadowed.rgba[i], colour[i] / 2, 1) << "channel " << i;
    }
    EXPECT_EQ(lit.stencil, 0);
    EXPECT_GT(shadowed.stencil, 0);
    // The torus keeps its vertex colour, white or grey, with no trace of the floor's image.
    const demotest::PixelValues top = demotest::readPixel(demotest::project(Vector3(-1.5f, 0, 0.6f)));
    // The floor's colour has three different channels, so its image on the torus would make these
    // unequal.
    EXPECT_TRUE(top.rgba[0] == top.rgba[1] && top.rgba[1] == top.rgba[2]) << "the torus is textured";
}

} // namespace
