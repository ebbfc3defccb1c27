// Per-frame CPU work of the shadow pass on the scene's torus (900 vertices, 1,800 faces,
// 2,700 edges), without GL: extrusion, face classification and the silhouette selection of
// both stencil passes. Counters give the time per edge of the torus.
#include <benchmark/benchmark.h>

#include "demo/LightOrbit.h"
#include "demo/Scene.h"
#include "demo/ShadowVolume.h"
#include "demo/internal/SilhouetteEdges.h"

namespace {

// Sums the quads' indices so that the selection cannot be optimised away.
int selectQuads() {
    int sum = 0;
    forEachSilhouetteQuad(torus.getFaces(), torus.getEdges(), torus.getNumEdges(),
                          [&sum](const SilhouetteQuad& quad) { sum += quad.a - quad.b; });
    return sum;
}

void perEdge(benchmark::State& state) {
    state.counters["edge_time"] = benchmark::Counter(
        static_cast<double>(torus.getNumEdges()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The light moves every frame, as it does in the demo.
void BM_ShadowPassFrame(benchmark::State& state) {
    int ms = 0;
    for (auto _ : state) {
        updateLight(ms += 16);
        extrudeVertices(torus.getVertices(), torus.getNumVertices(), light);
        markLitFaces(torus.getVertices(), torus.getFaces(), torus.getNumFaces(), light);
        benchmark::DoNotOptimize(selectQuads());
        benchmark::DoNotOptimize(selectQuads());
    }
    perEdge(state);
}
BENCHMARK(BM_ShadowPassFrame);

void BM_ExtrudeVertices(benchmark::State& state) {
    updateLight(1000);
    for (auto _ : state) {
        extrudeVertices(torus.getVertices(), torus.getNumVertices(), light);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * torus.getNumVertices());
}
BENCHMARK(BM_ExtrudeVertices);

void BM_MarkLitFaces(benchmark::State& state) {
    updateLight(1000);
    for (auto _ : state) {
        markLitFaces(torus.getVertices(), torus.getFaces(), torus.getNumFaces(), light);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * torus.getNumFaces());
}
BENCHMARK(BM_MarkLitFaces);

// One stencil pass's walk over the edges.
void BM_SilhouetteSelection(benchmark::State& state) {
    updateLight(1000);
    extrudeVertices(torus.getVertices(), torus.getNumVertices(), light);
    markLitFaces(torus.getVertices(), torus.getFaces(), torus.getNumFaces(), light);
    for (auto _ : state) benchmark::DoNotOptimize(selectQuads());
    perEdge(state);
}
BENCHMARK(BM_SilhouetteSelection);

} // namespace

BENCHMARK_MAIN();
