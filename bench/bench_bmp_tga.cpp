// Decode throughput of the BMP and TGA loaders on 4096 x 4096 images made here: output bytes
// per second (bytes_per_second) and Mpixel/s, image allocation included.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/BmpTgaImages.h"
#include "files/FileData.h"
#include "loaders/BmpLoader.h"
#include "loaders/BmpWriter.h"
#include "loaders/TgaLoader.h"
#include "texture/Texture.h"

namespace {

// The edge of each picture made here. decode() also uses it for its pixel rate, so an image of
// another size would give a wrong Mpixel/s.
constexpr int kSize = 4096;
using benchsupport::Bytes;
using benchsupport::fileOf;

void decode(benchmark::State& state, TextureLoader& loader, const Bytes& bytes) {
    auto file = fileOf(bytes);
    size_t outputBytes = 0;
    for (auto _ : state) {
        // One file object serves all passes, so it is put back to its start before each load.
        file->seek(0);
        std::unique_ptr<Texture> image(loader.load(file.get()));
        if (!image) {
            state.SkipWithError("decode failed");
            return;
        }
        // Taken from the decoded texture, so the throughput counts the pixels written and not the
        // size of the compressed or palette-based input.
        outputBytes = size_t(image->getWidth()) * image->getHeight() * image->getNumComponents();
        benchmark::DoNotOptimize(image->getData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(outputBytes));
    // The counter is multiplied by the iterations and divided by the time. One pass is 16.78
    // Mpixel, so 10 ms a pass would show as about 1678.
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kSize) * kSize / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

const Bytes& sharedPicture() {
    static const Bytes rgb = benchsupport::bmpTgaPicture(kSize);
    return rgb;
}

void BM_Bmp24(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the encoding then happens once, ahead of the timed loop.
    static const Bytes file = encodeBmp(kSize, kSize, sharedPicture().data());
    BmpLoader loader;
    decode(state, loader, file);
}

void BM_BmpRle8(benchmark::State& state) {
    static const Bytes file = benchsupport::rle8Bmp(kSize);
    BmpLoader loader;
    decode(state, loader, file);
}

void BM_TgaRaw24(benchmark::State& state) {
    static const Bytes file = benchsupport::rawTga(kSize, sharedPicture());
    TgaLoader loader;
    decode(state, loader, file);
}

void BM_TgaRle24(benchmark::State& state) {
    static const Bytes file = benchsupport::rleTga(kSize, sharedPicture());
    TgaLoader loader;
    decode(state, loader, file);
}

} // namespace

BENCHMARK(BM_Bmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpRle8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaRaw24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaRle24)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
