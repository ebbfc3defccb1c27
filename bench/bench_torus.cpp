// Construction of tori of growing size; the edge adjacency build must stay linear.
#include <benchmark/benchmark.h>

#include "mesh/Torus.h"

namespace {

void BM_TorusConstruction(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Torus torus(0.6f, 1.5f, n, n);
        benchmark::DoNotOptimize(torus.getEdges());
    }
    state.SetItemsProcessed(state.iterations() * 2 * int64_t(n) * n); // faces
}

BENCHMARK(BM_TorusConstruction)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
