// Loading a DXT1 4096 x 4096 file with its full mip chain (13 levels, 11,184,840 bytes of
// blocks) against one memcpy of the same bytes, into a new buffer and into a warm one.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/DdsImages.h"
#include "files/FileData.h"
#include "loaders/DdsLoader.h"
#include "texture/Texture.h"

namespace {

using benchsupport::ddsChainBytes;
using benchsupport::makeDxt1ChainFile;

void BM_DdsLoadDxt1FullChain(benchmark::State& state) {
    auto file = makeDxt1ChainFile();
    DdsLoader loader;
    for (auto _ : state) {
        std::unique_ptr<Texture> image(loader.load(file.get()));
        if (!image) {
            state.SkipWithError("the file was refused");
            break;
        }
        benchmark::DoNotOptimize(image->getData());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ddsChainBytes()));
}
BENCHMARK(BM_DdsLoadDxt1FullChain)->Unit(benchmark::kMillisecond);

// What any loader must at least do: a new buffer holding a copy of the blocks.
void BM_MemcpyIntoNewBuffer(benchmark::State& state) {
    auto file = makeDxt1ChainFile();
    const size_t bytes = ddsChainBytes();
    for (auto _ : state) {
        std::unique_ptr<uint8_t, decltype(&std::free)> copy(
            static_cast<uint8_t*>(std::malloc(bytes)), &std::free);
        std::memcpy(copy.get(), file->getPtr(benchsupport::kDdsHeaderBytes), bytes);
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpyIntoNewBuffer)->Unit(benchmark::kMillisecond);

// The bare copy into memory that is already mapped and in cache as far as it fits.
void BM_MemcpyIntoWarmBuffer(benchmark::State& state) {
    auto file = makeDxt1ChainFile();
    const size_t bytes = ddsChainBytes();
    std::vector<uint8_t> copy(bytes, 1);
    for (auto _ : state) {
        std::memcpy(copy.data(), file->getPtr(benchsupport::kDdsHeaderBytes), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpyIntoWarmBuffer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
