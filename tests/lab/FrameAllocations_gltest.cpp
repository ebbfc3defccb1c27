#include <gtest/gtest.h>

#include "mesh/Torus.h"
#include "shadow/MeshShapes.h"
#include "shadow/ShadowVolume.h"
#include "shadow/TorusMesh.h"
#include "support/GlTestMain.h"
#include "tests/lab/LabRender.h"
#include "tests/lab/NewCounter.h"

// Per-frame work allocates nothing: building a volume, counting volumes into the stencil
// buffer and the lab's whole frame, with every technique and counting, after the first frame.

namespace {

using namespace labtest;

TEST(FrameAllocations, BuildingAVolumeAllocatesNothing) {
    const Torus torus(0.6f, 1.5f, 30, 30);
    const auto mesh = shadow::ClosedMesh::build(shadow::triangleMeshFromTorus(torus), nullptr);
    shadow::ShadowVolume volume(*mesh);
    const long long before = operatorNewCalls();
    for (int i = 0; i < 10; ++i) {
        volume.build(Vector4(2, 0.1f * i, 3, 1), i % 2 == 0);
        volume.build(Vector4(1, -1, 2, 0), true);
    }
    EXPECT_EQ(operatorNewCalls(), before);
}

TEST(FrameAllocations, FramesAllocateNothingAfterTheFirst) {
    ASSERT_NE(testsupport::glTestWindow(), 0);
    loadGlEntryPoints();
    const shadow::ShadowGlSupport support = shadow::queryShadowGlSupport();
    for (shadow::Submission submission :
         {shadow::Submission::bufferObjects, shadow::Submission::vertexArrays, shadow::Submission::immediate}) {
        lab::LabScene scene(prepared({"torus", "torus"}), support, submission);
        const shadow::ShadowCounter counter(support);
        lab::LabView view;
        lab::initLabGlState();
        lab::applyLabProjection(kSize, kSize);
        lab::OrbitCamera(Vector3(1.5f, 0.3f, -0.75f)).applyView();
        view.showVolumes = true;
        auto everyWay = [&] {
            for (shadow::Technique technique :
                 {shadow::Technique::zPass, shadow::Technique::zFail, shadow::Technique::automatic}) {
                for (shadow::StencilCounting counting :
                     {shadow::StencilCounting::twoSided, shadow::StencilCounting::twoPass}) {
                    view.settings.technique = technique;
                    view.settings.counting = counting;
                    lab::drawLabFrame(scene, Vector4(2, 0, 3, 1), view, counter);
                    lab::drawLabFrame(scene, Vector4(1, -1, 2, 0), view, counter);
                }
            }
        };
        // The first round lets llvmpipe compile (in C++, with operator new) its code for each
        // new combination of state; the second must then allocate nothing.
        everyWay();
        const long long before = operatorNewCalls();
        everyWay();
        EXPECT_EQ(operatorNewCalls(), before) << "submission " << static_cast<int>(submission);
    }
}

} // namespace
