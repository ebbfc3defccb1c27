#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "shadow/MeshShapes.h"
#include "shadow/MeshSurface.h"
#include "support/GlTestMain.h"
#include "tests/lab/RayCast.h"

// Casters from the smallest to the largest size the mesh check lets through, drawn right: the
// whole scene (sphere, floor, light) is built at scale s and a model-view scale of 1/s brings
// it back in front of the camera, so every frame must agree with the rays cast in the unit
// scene. Planes formed in float gave no shadow at all at the two ends.

namespace {

using namespace labtest;

constexpr GLuint kAllOnes = static_cast<GLuint>(-1);
const Vector4 kLight(2, 0, 3, 1);

void drawScaledFloor(double s) {
    const float h = static_cast<float>(8 * s), z = static_cast<float>(-s);
    glBegin(GL_QUADS);
    glVertex3f(-h, -h, z);
    glVertex3f(h, -h, z);
    glVertex3f(h, h, z);
    glVertex3f(-h, h, z);
    glEnd();
}

struct ScaledScene {
    explicit ScaledScene(double s) : scale(s) {
        shadow::TriangleMesh mesh = shadow::makeSphere(0.8f, 32, 16);
        for (Vector3& p : mesh.positions)
            p = Vector3(static_cast<float>(p.x * s), static_cast<float>(p.y * s), static_cast<float>(p.z * s));
        shadow::MeshCheck check;
        std::unique_ptr<shadow::ClosedMesh> closed = shadow::ClosedMesh::build(mesh, &check);
        refusal = shadow::describeMeshCheck(check);
        support = shadow::queryShadowGlSupport();
        if (closed) caster.reset(new shadow::ShadowCaster(std::move(closed), support));
    }

    void drawSurfaces() const {
        drawScaledFloor(scale);
        shadow::drawMeshSurface(caster->getMesh());
    }

    // The lab's frame, untextured, with every position scaled by s and the view by 1/s; the
    // unscaled view is kept for the rays.
    RenderedFrame render(shadow::Technique technique) const {
        lab::initLabGlState();
        lab::applyLabProjection(kSize, kSize);
        lab::OrbitCamera(Vector3(7, 5, 7)).applyView();
        RenderedFrame frame;
        glGetDoublev(GL_MODELVIEW_MATRIX, frame.model);
        glScaled(1 / scale, 1 / scale, 1 / scale);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glDisable(GL_TEXTURE_2D);
        glColor3f(0.5f, 0.5f, 0.5f);
        drawSurfaces();
        shadow::ShadowSettings settings;
        settings.technique = technique;
        const shadow::ShadowCounter counter(support);
        shadow::ShadowCaster* casters[] = {caster.get()};
        const float s = static_cast<float>(scale);
        frame.result.report = counter.count(casters, 1, Vector4(kLight.x * s, kLight.y * s, kLight.z * s, 1),
                                            settings, shadow::currentNearRectangle());
        glColor4f(1, 1, 1, 1);
        glEnable(GL_STENCIL_TEST);
        glDepthFunc(GL_EQUAL);
        glStencilFunc(GL_EQUAL, 0, kAllOnes);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        drawSurfaces();
        glDisable(GL_STENCIL_TEST);
        glDepthFunc(GL_LESS);
        GLdouble unscaled[16];
        std::copy(frame.model, frame.model + 16, unscaled);
        readBack(frame);
        std::copy(unscaled, unscaled + 16, frame.model);
        return frame;
    }

    double scale;
    std::string refusal;
    shadow::ShadowGlSupport support;
    std::unique_ptr<shadow::ShadowCaster> caster;
};

class ScaledCasterTest : public ::testing::TestWithParam<int> {};

TEST_P(ScaledCasterTest, ShadowAgreesWithTheRays) {
    ASSERT_NE(testsupport::glTestWindow(), 0);
    loadGlEntryPoints();
    ASSERT_NE(glActiveTextureARB, nullptr);
    const ScaledScene scene(std::ldexp(1.0, GetParam()));
    ASSERT_NE(scene.caster, nullptr) << scene.refusal;
    const RayCaster rays({sphereAt(Vector3(0, 0, 0))}, kLight);
    for (shadow::Technique technique : {shadow::Technique::zPass, shadow::Technique::zFail, shadow::Technique::automatic}) {
        const RenderedFrame frame = scene.render(technique);
        EXPECT_GT(frame.result.report.silhouetteEdges, 0);
        const JudgedFrame judged = judgeFrame(frame, rays, kLight);
        EXPECT_GT(judged.lit, 5000);
        EXPECT_GT(judged.shadowed, 1000);
        const int judgedCount = judged.lit + judged.shadowed;
        EXPECT_LE(countWrong(frame, judged), judgedCount / 10000)
            << "scale 2^" << GetParam() << ", technique " << static_cast<int>(technique) << ", of " << judgedCount;
    }
}

// 2^-100 is about 7.9e-31 (the sphere is 1.3e-30 across), 2^99 about 6.3e29.
INSTANTIATE_TEST_SUITE_P(PowersOfTwo, ScaledCasterTest, ::testing::Values(-100, -64, -20, 0, 20, 64, 99),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return (info.param < 0 ? "minus" : "plus") + std::to_string(std::abs(info.param));
                         });

} // namespace
