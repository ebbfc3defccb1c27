// CPU cost of the computed normal maps: from a height map, one reduction, and a whole chain.
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "texture/ProceduralTextures.h"
#include "texture/Texture.h"

namespace {

// Times heightToNormalMap and reduceNormalMap on square maps filled by a fixed hash, so each run
// sees the same heights. The two reduction benchmarks build their full-size normal map once,
// before the timed loop, so its cost stays out of their figures. Textures made inside a loop are
// also freed there by unique_ptr, and that freeing is timed too.
std::vector<uint8_t> heightMap(int size) {
    std::vector<uint8_t> heights(size_t(size) * size);
    // Bits 24 to 31 of the product become the height, which scatters neighbouring texels: i = 0,
    // 1, 2 give 0, 158, 60.
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = uint8_t((i * 2654435761u) >> 24);
    return heights;
}

void BM_HeightToNormalMap(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const std::vector<uint8_t> heights = heightMap(size);
    for (auto _ : state) {
        std::unique_ptr<Texture> normals(heightToNormalMap(heights.data(), size, size, 2.0f));
        benchmark::DoNotOptimize(normals->getData());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}
BENCHMARK(BM_HeightToNormalMap)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_ReduceNormalMap(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const std::vector<uint8_t> heights = heightMap(size);
    std::unique_ptr<Texture> normals(heightToNormalMap(heights.data(), size, size, 2.0f));
    for (auto _ : state) {
        std::unique_ptr<Texture> reduced(reduceNormalMap(normals.get(), size / 2, size / 2));
        benchmark::DoNotOptimize(reduced->getData());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size); // source texels
}
BENCHMARK(BM_ReduceNormalMap)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// Every level of the chain uploadNormalMapChain would specify, without the GL calls.
void BM_ReducedChain(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const std::vector<uint8_t> heights = heightMap(size);
    std::unique_ptr<Texture> normals(heightToNormalMap(heights.data(), size, size, 2.0f));
    for (auto _ : state) {
        std::unique_ptr<Texture> current;
        const Texture* above = normals.get();
        // Size 1024 gives ten levels, 512 down to 1. A size below 2 would leave current null for
        // the getData call.
        for (int w = size / 2; w >= 1; w /= 2) {
            // The new level is computed before reset frees the old one, so above stays valid while
            // it is read.
            current.reset(reduceNormalMap(above, w, w));
            above = current.get();
        }
        benchmark::DoNotOptimize(current->getData());
    }
}
BENCHMARK(BM_ReducedChain)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
