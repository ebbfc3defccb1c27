// The shadow/ module's costs. CPU: classifying faces, extruding vertices and filling the index
// lists of one volume, per edge of tori from 10k to 1M edges, without and with caps. GL (needs
// an X display; run under xvfb-run): whole frames of a 1M-triangle torus, counted with z-pass
// or z-fail in one pass (two-sided stencil) or two, and the counting alone with the volume sent
// in immediate mode, from vertex arrays or from buffer objects.
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>
#include <GL/freeglut.h>

#include "demo/InfiniteFrustum.h"
#include "glext/GlExtensions.h"
#include "mesh/Torus.h"
#include "shadow/ClosedMesh.h"
#include "shadow/MeshSurface.h"
#include "shadow/ShadowCaster.h"
#include "shadow/StencilCounting.h"
#include "shadow/TorusMesh.h"

namespace {

using namespace shadow;

// A torus of rings x rings grid cells: 3 rings^2 edges, 2 rings^2 triangles.
std::unique_ptr<ClosedMesh> torusMesh(int rings) {
    const Torus torus(0.6f, 1.5f, rings, rings);
    return ClosedMesh::build(triangleMeshFromTorus(torus), nullptr);
}

void perEdge(benchmark::State& state, const ClosedMesh& mesh) {
    state.counters["edges"] = mesh.getNumEdges();
    state.counters["edge_time"] = benchmark::Counter(
        mesh.getNumEdges(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// rings 58, 183, 578: about 10k, 100k and 1M edges. The light moves every frame.
void BM_BuildVolume(benchmark::State& state) {
    const std::unique_ptr<ClosedMesh> mesh = torusMesh(static_cast<int>(state.range(0)));
    ShadowVolume volume(*mesh);
    const bool caps = state.range(1) != 0;
    float angle = 0;
    for (auto _ : state) {
        angle += 0.01f;
        volume.build(Vector4(2 * std::cos(angle), 2 * std::sin(angle), 3, 1), caps);
        benchmark::DoNotOptimize(volume.getNumSideIndices());
        benchmark::ClobberMemory();
    }
    perEdge(state, *mesh);
}
BENCHMARK(BM_BuildVolume)->ArgNames({"rings", "caps"})->ArgsProduct({{58, 183, 578}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The GL side: one 500 x 500 window, the lab's camera and the demo's light.
struct GlScene {
    bool ready = false;
    ShadowGlSupport support;

    static GlScene& get() {
        static GlScene scene;
        return scene;
    }

    GlScene() {
        if (std::getenv("DISPLAY") == nullptr) return;
        int argc = 1;
        char name[] = "bench_shadow_volumes";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
        glutInitWindowSize(500, 500);
        glutCreateWindow("bench_shadow_volumes");
        glutDisplayFunc([] {});
        for (int i = 0; i < 10; ++i) glutMainLoopEvent();
        loadGlEntryPoints();
        support = queryShadowGlSupport();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glViewport(0, 0, 500, 500);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const float top = 0.1f * 0.57735027f;
        applyInfiniteFrustum(-top, top, -top, top, 0.1f);
        ready = true;
    }
};

void view(const Vector3& eye) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, 0, 0, 1);
}

const Vector4 kLight(2, 0, 3, 1);

// technique 0 z-pass, 1 z-fail; counting 0 two-sided (one pass), 1 two passes.
void BM_Frame(benchmark::State& state) {
    GlScene& scene = GlScene::get();
    if (!scene.ready) {
        state.SkipWithError("needs an X display");
        return;
    }
    // 707 x 707 cells: 999,698 triangles.
    ShadowCaster caster(torusMesh(707), scene.support);
    ShadowCaster* casters[] = {&caster};
    ShadowSettings settings;
    settings.technique = state.range(0) == 0 ? Technique::zPass : Technique::zFail;
    settings.counting = state.range(1) == 0 ? StencilCounting::twoSided : StencilCounting::twoPass;
    const ShadowCounter counter(scene.support);
    view(Vector3(7, 5, 7));
    const NearRectangle nearRectangle = currentNearRectangle();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glColor3f(0.5f, 0.5f, 0.5f);
        drawMeshSurface(caster.getMesh());
        counter.count(casters, 1, kLight, settings, nearRectangle);
        glEnable(GL_STENCIL_TEST);
        glDepthFunc(GL_EQUAL);
        glStencilFunc(GL_EQUAL, 0, ~0u);
        glColor3f(1, 1, 1);
        drawMeshSurface(caster.getMesh());
        glDisable(GL_STENCIL_TEST);
        glDepthFunc(GL_LESS);
        glFinish();
    }
    state.counters["silhouette_edges"] = caster.getVolume().getNumSilhouetteEdges();
}
BENCHMARK(BM_Frame)
    ->ArgNames({"zfail", "two_pass"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// submission 0 immediate, 1 vertex arrays, 2 buffer objects; z-fail, one pass.
void BM_CountVolume(benchmark::State& state) {
    GlScene& scene = GlScene::get();
    if (!scene.ready) {
        state.SkipWithError("needs an X display");
        return;
    }
    const Submission submission = static_cast<Submission>(state.range(0));
    ShadowCaster caster(torusMesh(707),
                        scene.support, submission);
    ShadowCaster* casters[] = {&caster};
    ShadowSettings settings;
    settings.technique = Technique::zFail;
    const ShadowCounter counter(scene.support);
    view(Vector3(7, 5, 7));
    const NearRectangle nearRectangle = currentNearRectangle();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    drawMeshSurface(caster.getMesh());
    for (auto _ : state) {
        counter.count(casters, 1, kLight, settings, nearRectangle);
        glFinish();
    }
}
BENCHMARK(BM_CountVolume)
    ->ArgName("submission")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

} // namespace

BENCHMARK_MAIN();
