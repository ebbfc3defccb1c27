// The scene with its textures from the project's own Textures/, loaded as the demo's start-up
// does: from a working directory two levels below a folder that holds copies of the images
// (all, some or none of them). Each frame is checked pixel by pixel against a reference that
// draws the same surfaces, textured the same way, at full brightness without shadows.

#include <unistd.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo/AppShell.h"
#include "demo/Display.h"
#include "demo/Floor.h"
#include "demo/LightOrbit.h"
#include "demo/Scene.h"
#include "demo/SceneTextures.h"
#include "glext/GlExtensions.h"
#include "support/GlTestMain.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"
#include "support/TestPaths.h"
#include "tests/demo/FrameProbe.h"

namespace {

constexpr int kSize = 500;
// Light orbit times with the light at fixed, different places around the torus.
constexpr int kLightTimes[] = {785, 1178};

struct SceneCase {
    const char* name;
    bool withOak;
    bool withOxidated;
    const char* messages; // on stderr while the textures are made
};

void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.name; }

const SceneCase kCases[] = {
    {"BothImages", true, true, ""},
    {"OnlyTheJpegMissing", true, false, "Cannot load \"../../Textures/Oxidated.jpg\"\n"},
    {"BothImagesMissing", false, false,
     "Cannot load \"../../Textures/oak.bmp\"\nCannot load \"../../Textures/Oxidated.jpg\"\n"},
};

std::string readProjectTexture(const char* name) {
    std::ifstream in(testsupport::sourceDir() + "/Textures/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Frame {
    std::vector<unsigned char> rgba = std::vector<unsigned char>(kSize * kSize * 4);
    std::vector<unsigned char> stencil = std::vector<unsigned char>(kSize * kSize);
    std::vector<float> depth = std::vector<float>(kSize * kSize);

    void readBack() {
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
        glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    }
    const unsigned char* at(const demotest::WindowPoint& p) const { return &rgba[(p.y * kSize + p.x) * 4]; }
};

// Both surfaces as the ambient pass draws them, but in white: each pixel holds the filtered
// texel colour (or white when the surface is untextured) and the ambient pass's depth.
void drawReference() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(1, 1, 1);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, torusTexture);
    torus.drawBasic();
    glBindTexture(GL_TEXTURE_2D, floorTexture);
    drawFloor();
}

// Level 0 of the texture holds exactly the image the texture library decodes from the file.
void expectTextureHoldsImage(unsigned int name, const std::string& path) {
    std::unique_ptr<Texture> image(loadTextureImage(path.c_str()));
    ASSERT_TRUE(image) << path;
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    ASSERT_EQ(width, image->getWidth()) << path;
    ASSERT_EQ(height, image->getHeight()) << path;
    std::vector<unsigned char> texels(size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_TRUE(std::equal(texels.begin(), texels.end(), image->getData())) << path;
}

bool near(int a, int b) { return std::abs(a - b) <= 1; }

class TexturedSceneTest : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        ASSERT_NE(glActiveTextureARB, nullptr);
        const SceneCase& c = GetParam();
        ASSERT_EQ(::mkdir(root.file("Textures").c_str(), 0755), 0);
        if (c.withOak) {
            ASSERT_TRUE(testsupport::writeFile(root.file("Textures/oak.bmp"), readProjectTexture("oak.bmp")));
        }
        if (c.withOxidated) {
            ASSERT_TRUE(testsupport::writeFile(root.file("Textures/Oxidated.jpg"),
                                               readProjectTexture("Oxidated.jpg")));
        }
        ASSERT_EQ(::mkdir(root.file("build").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(root.file("build/run").c_str(), 0755), 0);

        char previous[4096];
        ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(::chdir(root.file("build/run").c_str()), 0);
        ::testing::internal::CaptureStderr();
        floorTexture = 0;
        torusTexture = 0;
        loadSceneTextures();
        messages = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(::chdir(previous), 0);
        initGlState();
        reshape(kSize, kSize);
    }

    // Renders the demo's frame and the reference for the light at the given time.
    void render(int lightTime) {
        updateLight(lightTime);
        drawReference();
        reference.readBack();
        drawFrame();
        frame.readBack();
    }

    testsupport::TempDir root;
    std::string messages;
    Frame reference, frame;
};

TEST_P(TexturedSceneTest, MakesTheTexturesItFindsAndReportsTheOthersFloorFirst) {
    const SceneCase& c = GetParam();
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(floorTexture != 0, c.withOak);
    EXPECT_EQ(torusTexture != 0, c.withOxidated);
    if (c.withOak) expectTextureHoldsImage(floorTexture, root.file("Textures/oak.bmp"));
    if (c.withOxidated) expectTextureHoldsImage(torusTexture, root.file("Textures/Oxidated.jpg"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Every pixel of floor or torus is the reference colour where the shadow count is zero and
// half of it where it is not; the shadow is there, and so are lit parts of both surfaces.
TEST_P(TexturedSceneTest, LitPixelsShowTheTexelShadowedOnesHalfOfIt) {
    for (int lightTime : kLightTimes) {
        render(lightTime);
        const demotest::WindowPoint marker = demotest::project(Vector3(light.x, light.y, light.z));
        int lit = 0, shadowed = 0, wrong = 0;
        for (int i = 0; i < kSize * kSize; ++i) {
            if (reference.depth[i] >= 1.0f) continue; // background
            if (frame.depth[i] != reference.depth[i]) continue; // the light marker in front
            if (std::hypot(i % kSize - marker.x, i / kSize - marker.y) < 12) continue;
            const unsigned char* want = &reference.rgba[i * 4];
            const unsigned char* got = &frame.rgba[i * 4];
            const bool inShadow = frame.stencil[i] != 0;
            bool matches = true;
            for (int k = 0; k < 3; ++k) {
                const int expected = inShadow ? (want[k] + 1) / 2 : want[k];
                matches = matches && near(got[k], expected);
            }
            ++(inShadow ? shadowed : lit);
            if (!matches && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << i % kSize << "," << i / kSize << (inShadow ? " shadowed" : " lit")
                              << ": " << int(got[0]) << "," << int(got[1]) << "," << int(got[2])
                              << " against texel " << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
            }
        }
        EXPECT_EQ(wrong, 0) << "light time " << lightTime;
        EXPECT_GT(lit, 20000) << "light time " << lightTime;
        EXPECT_GT(shadowed, 2000) << "light time " << lightTime;
    }
}

// At two known floor points: the lit one at full texel colour with count 0, the one in the
// torus's shadow at half of it with a count; white and grey 128 when the floor is untextured.
TEST_P(TexturedSceneTest, FloorPointsInAndOutOfTheShadow) {
    render(kLightTimes[0]);
    const demotest::WindowPoint litPoint = demotest::project(demotest::litFloor(light));
    const demotest::WindowPoint shadowPoint = demotest::project(demotest::shadowOnFloor(light));
    ASSERT_TRUE(demotest::inWindow(litPoint) && demotest::inWindow(shadowPoint));
    const unsigned char* litTexel = reference.at(litPoint);
    const unsigned char* shadowTexel = reference.at(shadowPoint);
    EXPECT_EQ(frame.stencil[litPoint.y * kSize + litPoint.x], 0);
    EXPECT_GT(frame.stencil[shadowPoint.y * kSize + shadowPoint.x], 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(near(frame.at(litPoint)[k], litTexel[k])) << "channel " << k;
        EXPECT_TRUE(near(frame.at(shadowPoint)[k], (shadowTexel[k] + 1) / 2)) << "channel " << k;
    }
    const bool floorIsWhite = litTexel[0] == 255 && litTexel[1] == 255 && litTexel[2] == 255;
    EXPECT_EQ(floorIsWhite, !GetParam().withOak);
    if (GetParam().withOak) {
        // Oak: warm brown, red above green above blue.
        EXPECT_GT(litTexel[0], litTexel[1]);
        EXPECT_GT(litTexel[1], litTexel[2]);
    }
}

// The torus's top: rust and metal from the JPEG, or plain white without it.
TEST_P(TexturedSceneTest, TorusIsTexturedExactlyWhenItsImageWasFound) {
    render(kLightTimes[0]);
    int coloured = 0, samples = 0;
    for (int step = 0; step < 36; ++step) {
        const float a = step * 3.14159265f / 18;
        const demotest::WindowPoint p = demotest::project(Vector3(1.5f * std::cos(a), 1.5f * std::sin(a), 0.6f));
        if (!demotest::inWindow(p)) continue;
        const unsigned char* texel = reference.at(p);
        ++samples;
        if (!(texel[0] == 255 && texel[1] == 255 && texel[2] == 255)) ++coloured;
    }
    ASSERT_GT(samples, 30);
    EXPECT_EQ(coloured, GetParam().withOxidated ? samples : 0);
}

INSTANTIATE_TEST_SUITE_P(Textures, TexturedSceneTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

} // namespace
