// Loading a DXT1 4096 x 4096 file with its full mip chain (13 levels, 11,184,840 bytes of
// blocks) against one memcpy of the same bytes, into a new buffer and into a warm one.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "files/FileData.h"
#include "loaders/DdsLoader.h"
#include "texture/Texture.h"

namespace {

constexpr uint32_t kSize = 4096;
constexpr uint32_t kLevels = 13;

size_t chainBytes() {
    size_t total = 0;
    for (uint32_t level = 0, size = kSize; level<kLevels; ++level, size = size> 1 ? size / 2 : 1)
        total += size_t((size + 3) / 4) * ((size + 3) / 4) * 8;
    return total;
}

void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

// The whole file in a C-heap buffer that a FileData takes over.
std::unique_ptr<FileData> makeFile() {
    const size_t length = 128 + chainBytes();
    auto* bytes = static_cast<uint8_t*>(std::calloc(length, 1));
    std::memcpy(bytes, "DDS ", 4);
    put32(bytes + 4, 124);
    put32(bytes + 8, 0x000A1007); // caps, height, width, pixel format, mip count, linear size
    put32(bytes + 12, kSize);
    put32(bytes + 16, kSize);
    put32(bytes + 20, kSize * kSize / 2);
    put32(bytes + 28, kLevels);
    put32(bytes + 76, 32);
    put32(bytes + 80, 0x4);
    std::memcpy(bytes + 84, "DXT1", 4);
    put32(bytes + 108, 0x401008);
    for (size_t i = 128; i < length; ++i) bytes[i] = uint8_t(i * 2654435761u >> 24);
    return std::make_unique<FileData>(bytes, int32_t(length));
}

void BM_DdsLoadDxt1FullChain(benchmark::State& state) {
    auto file = makeFile();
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
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chainBytes()));
}
BENCHMARK(BM_DdsLoadDxt1FullChain)->Unit(benchmark::kMillisecond);

// What any loader must at least do: a new buffer holding a copy of the blocks.
void BM_MemcpyIntoNewBuffer(benchmark::State& state) {
    auto file = makeFile();
    const size_t bytes = chainBytes();
    for (auto _ : state) {
        std::unique_ptr<uint8_t, decltype(&std::free)> copy(
            static_cast<uint8_t*>(std::malloc(bytes)), &std::free);
        std::memcpy(copy.get(), file->getPtr(128), bytes);
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpyIntoNewBuffer)->Unit(benchmark::kMillisecond);

// The bare copy into memory that is already mapped and in cache as far as it fits.
void BM_MemcpyIntoWarmBuffer(benchmark::State& state) {
    auto file = makeFile();
    const size_t bytes = chainBytes();
    std::vector<uint8_t> copy(bytes, 1);
    for (auto _ : state) {
        std::memcpy(copy.data(), file->getPtr(128), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpyIntoWarmBuffer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
