/*
 * Draws the same scene under different counting paths and submissions and compares the stencil
 * buffers pixel by pixel. SetUp turns the case's mesh names into file paths and asks the driver
 * what it supports; render() builds new casters and a new scene from those names for each frame.
 * The tests steer the counter by passing an edited copy of the support record, and check the
 * reported path before comparing, so that two equal buffers do not come from one path run twice. A
 * last test calls the counter directly and then reads the GL state back.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/ObjMesh.h"
#include "shadow/MeshShapes.h"
#include "support/GlTestMain.h"
#include "support/TestPaths.h"
#include "tests/lab/LabRender.h"

// Every way of counting the same volumes leaves the same stencil buffer: one pass with
// glStencilOpSeparate or with GL_EXT_stencil_two_side, two passes with culling, with wrapping
// or saturating operations (where no count goes below zero), and the volumes sent in
// immediate mode, from vertex arrays or from buffer objects.

namespace {

using namespace labtest;

// One scene. The light's w tells its kind: 1 makes xyz a position, 0 makes it a direction, as in
// the last row.
struct CountingCase {
    const char* name;
    std::vector<std::string> meshes; // "torus" or a shadow-meshgen shape: "sphere", "cube", "knot"
    Vector3 eye;
    Vector4 light;
    shadow::Technique technique;
};

// In a folder of this process's own: CTest runs the cases side by side.
std::string shapePath(const std::string& name) {
    // Static, so the process has one folder and a shape needed again by a later case is written to
    // the same path. A name that none of the lines below knows writes nothing, and the path
    // returned leads to no file.
    static const testsupport::TempDir folder;
    const std::string path = folder.file(name + ".obj");
    if (name == "sphere") lab::writeObjMesh(path, shadow::makeSphere(0.8f, 32, 16));
    if (name == "cube") lab::writeObjMesh(path, shadow::makeCube(0.7f));
    if (name == "knot") lab::writeObjMesh(path, shadow::makeTorusKnot(1.0f, 256, 12));
    return path;
}

class StencilCountingTest : public ::testing::TestWithParam<CountingCase> {
protected:
    void SetUp() override {
        // The window comes first because the GL queries below need a current context. A fatal
        // failure here keeps the test body from running.
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        ASSERT_NE(glActiveTextureARB, nullptr);
        full = shadow::queryShadowGlSupport();
        // "torus" goes on as a bare name; the other names are written out as meshes and replaced
        // by their paths.
        for (const std::string& m : GetParam().meshes) names.push_back(m == "torus" ? m : shapePath(m));
    }

    // The same support record goes to the scene and to the counter, so a feature switched off by a
    // test is off for both the geometry and the counting.
    RenderedFrame render(const shadow::ShadowGlSupport& support, shadow::StencilCounting counting,
                         shadow::Submission submission = shadow::Submission::bufferObjects) {
        std::vector<lab::PreparedCaster> casters = prepared(names);
        // A mesh that did not load would be absent from every frame alike, and the comparisons
        // would still pass.
        EXPECT_EQ(casters.size(), names.size());
        lab::LabScene scene(std::move(casters), support, submission);
        shadow::ShadowSettings settings;
        settings.technique = GetParam().technique;
        settings.counting = counting;
        const shadow::ShadowCounter counter(support);
        RenderedFrame frame = renderLabFrame(scene, counter, GetParam().eye, GetParam().light, settings);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return frame;
    }

    // Counts the pixels that differ, not by how much: 255 against 0 adds one. Both frames must
    // have the same size, since a's length also drives the index into b.
    static int differing(const RenderedFrame& a, const RenderedFrame& b) {
        int count = 0;
        for (std::size_t i = 0; i < a.stencil.size(); ++i) count += a.stencil[i] != b.stencil[i];
        return count;
    }

    static void expectStateRestored();

    static int counted(const RenderedFrame& a) {
        int count = 0;
        for (unsigned char s : a.stencil) count += s != 0;
        return count;
    }

    shadow::ShadowGlSupport full;
    std::vector<std::string> names;
};

TEST_P(StencilCountingTest, OnePassAndTwoPassesLeaveTheSameStencil) {
    // Both features are needed for the one-pass path expected next, so the test stops here without
    // them.
    ASSERT_TRUE(full.separateStencil && full.stencilWrap) << "the GL test context has OpenGL 2.0";
    const RenderedFrame separate = render(full, shadow::StencilCounting::twoSided);
    EXPECT_EQ(separate.result.report.path, shadow::CountingPath::twoSidedSeparate);
    // Two empty buffers would be equal too; this makes sure that the reference frame holds real
    // counts.
    EXPECT_GT(counted(separate), 1000);
    EXPECT_GT(separate.result.report.silhouetteEdges, 0);

    const RenderedFrame twoPass = render(full, shadow::StencilCounting::twoPass);
    EXPECT_EQ(twoPass.result.report.path, shadow::CountingPath::twoPass);
    EXPECT_EQ(differing(separate, twoPass), 0);

    if (full.stencilTwoSideExt) {
        shadow::ShadowGlSupport ext = full;
        // With separate stencil operations off in the copy, the same twoSided request has to go
        // through the extension.
        ext.separateStencil = false;
        const RenderedFrame twoSideExt = render(ext, shadow::StencilCounting::twoSided);
        EXPECT_EQ(twoSideExt.result.report.path, shadow::CountingPath::twoSidedExt);
        EXPECT_EQ(differing(separate, twoSideExt), 0);
    }

    // Without wrapping operations one pass cannot count right; the counter takes two.
    shadow::ShadowGlSupport saturating = full;
    saturating.stencilWrap = false;
    const RenderedFrame saturated = render(saturating, shadow::StencilCounting::twoSided);
    EXPECT_EQ(saturated.result.report.path, shadow::CountingPath::twoPass);
    // Only where rounding at a volume's seam leaves a count of -1 (255 wrapped, 0 saturated).
    EXPECT_LE(differing(separate, saturated), kSize * kSize / 10000);
}

TEST_P(StencilCountingTest, EverySubmissionLeavesTheSameStencil) {
    const RenderedFrame buffers = render(full, shadow::StencilCounting::twoSided, shadow::Submission::bufferObjects);
    const RenderedFrame arrays = render(full, shadow::StencilCounting::twoSided, shadow::Submission::vertexArrays);
    const RenderedFrame immediate = render(full, shadow::StencilCounting::twoSided, shadow::Submission::immediate);
    EXPECT_EQ(differing(buffers, arrays), 0);
    EXPECT_EQ(differing(buffers, immediate), 0);
    // Without buffer objects the caster falls back to vertex arrays.
    shadow::ShadowGlSupport noBuffers = full;
    // render() still asks for buffer objects by default; only the support record says that there
    // are none.
    noBuffers.bufferObjects = false;
    EXPECT_EQ(differing(buffers, render(noBuffers, shadow::StencilCounting::twoSided)), 0);
}

TEST_P(StencilCountingTest, CountingLeavesTheStateAsItFoundIt) {
    for (shadow::StencilCounting counting : {shadow::StencilCounting::twoSided, shadow::StencilCounting::twoPass}) {
        std::vector<lab::PreparedCaster> casters = prepared(names);
        lab::LabScene scene(std::move(casters), full);
        shadow::ShadowSettings settings;
        settings.technique = GetParam().technique;
        settings.counting = counting;
        // Depth clamping is requested so that finding it disabled afterwards shows that it was put
        // back.
        settings.depthClamp = true;
        glEnable(GL_DEPTH_TEST);
        // expectStateRestored() looks for GL_LESS, so the value is set here and does not depend on
        // what an earlier frame left.
        glDepthFunc(GL_LESS);
        shadow::ShadowCounter(full).count(scene.getCasters(), scene.getNumCasters(), GetParam().light, settings,
                                          shadow::currentNearRectangle());
        expectStateRestored();
    }
}

// Expects the depth function set by the caller and GL's initial values for the rest. It is a
// member so that both counting modes are held to the same list.
void StencilCountingTest::expectStateRestored() {
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_CLAMP));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
    // The starting values are ones the checks reject, so a query that writes nothing fails the
    // test.
    GLint depthFunc = 0, arrayBuffer = -1, elementBuffer = -1;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LESS);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &elementBuffer);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(elementBuffer, 0);
    GLboolean colourMask[4], depthMask = GL_FALSE;
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    for (GLboolean channel : colourMask) EXPECT_TRUE(channel);
    EXPECT_TRUE(depthMask);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    // GL holds an error until it is read, so one raised during the counting can show up here as
    // well.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The second case puts the eye inside a volume, where depth-pass counting would go wrong, hence
// zFail. The name becomes the test's suffix, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, StencilCountingTest,
    ::testing::Values(
        CountingCase{"torus_zpass", {"torus"}, Vector3(7, 5, 7), Vector4(2, 0, 3, 1), shadow::Technique::zPass},
        CountingCase{"torus_zfail_eye_inside", {"torus"}, Vector3(1.5f, 0.3f, -0.75f), Vector4(2, 0, 3, 1),
                     shadow::Technique::zFail},
        CountingCase{"knot_sphere_cube_zfail", {"knot", "sphere", "cube"}, Vector3(3, 9, 6), Vector4(1, 1, 4, 1),
                     shadow::Technique::zFail},
        CountingCase{"knot_torus_auto_directional", {"knot", "torus"}, Vector3(-4, 8, 3), Vector4(0.5f, -1, 2, 0),
                     shadow::Technique::automatic}),
    [](const ::testing::TestParamInfo<CountingCase>& info) { return std::string(info.param.name); });

} // namespace
