// Decode throughput of the BMP and TGA loaders on 4096 x 4096 images made here: output bytes
// per second (bytes_per_second) and Mpixel/s, image allocation included.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "files/FileData.h"
#include "loaders/BmpLoader.h"
#include "loaders/BmpWriter.h"
#include "loaders/TgaLoader.h"
#include "texture/Texture.h"

namespace {

constexpr int kSize = 4096;
using Bytes = std::vector<uint8_t>;

void put16(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A picture with smooth gradients and some noise, as R, G, B rows.
Bytes picture() {
    Bytes rgb(size_t(kSize) * kSize * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = &rgb[(size_t(y) * kSize + x) * 3];
            p[0] = uint8_t(x >> 4);
            p[1] = uint8_t(y >> 4);
            p[2] = uint8_t((x + y) >> 5 ^ (noise >> 29));
        }
    return rgb;
}

// RLE8 rows of alternating encoded runs (8 pixels) and absolute runs (8 pixels), then end of
// line; end of bitmap after the last row.
Bytes rle8Bmp() {
    Bytes stream;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; x += 16) {
            stream.push_back(8);
            stream.push_back(uint8_t(x >> 4));
            stream.push_back(0);
            stream.push_back(8);
            for (int i = 0; i < 8; ++i) stream.push_back(uint8_t(x + y + i));
        }
        stream.push_back(0);
        stream.push_back(y + 1 < kSize ? 0 : 1);
    }
    Bytes file;
    const uint32_t offset = 54 + 1024;
    put16(file, 0x4D42);
    put32(file, uint32_t(offset + stream.size()));
    put32(file, 0);
    put32(file, offset);
    put32(file, 40);
    put32(file, kSize);
    put32(file, kSize);
    put16(file, 1);
    put16(file, 8);
    put32(file, 1);
    put32(file, uint32_t(stream.size()));
    for (int i = 0; i < 4; ++i) put32(file, 0);
    for (int i = 0; i < 256; ++i) put32(file, uint32_t(i * 0x010203));
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

Bytes tgaHeader(int type) {
    Bytes file = {0, 0, uint8_t(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(file, kSize);
    put16(file, kSize);
    file.push_back(24);
    file.push_back(0);
    return file;
}

Bytes rawTga(const Bytes& rgb) {
    Bytes file = tgaHeader(2);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        file.push_back(rgb[i + 2]);
        file.push_back(rgb[i + 1]);
        file.push_back(rgb[i]);
    }
    return file;
}

// Run packets of 16 and raw packets of 16, alternating, running across rows.
Bytes rleTga(const Bytes& rgb) {
    Bytes file = tgaHeader(10);
    const size_t pixels = size_t(kSize) * kSize;
    for (size_t i = 0; i < pixels; i += 32) {
        const uint8_t* p = &rgb[i * 3];
        file.push_back(0x80 | 15);
        file.insert(file.end(), {p[2], p[1], p[0]});
        file.push_back(15);
        for (size_t j = 16; j < 32; ++j) file.insert(file.end(), {p[j * 3 + 2], p[j * 3 + 1], p[j * 3]});
    }
    return file;
}

std::unique_ptr<FileData> fileOf(const Bytes& bytes) {
    void* buffer = std::malloc(bytes.size());
    std::memcpy(buffer, bytes.data(), bytes.size());
    return std::make_unique<FileData>(buffer, int32_t(bytes.size()));
}

void decode(benchmark::State& state, TextureLoader& loader, const Bytes& bytes) {
    auto file = fileOf(bytes);
    size_t outputBytes = 0;
    for (auto _ : state) {
        file->seek(0);
        std::unique_ptr<Texture> image(loader.load(file.get()));
        if (!image) {
            state.SkipWithError("decode failed");
            return;
        }
        outputBytes = size_t(image->getWidth()) * image->getHeight() * image->getNumComponents();
        benchmark::DoNotOptimize(image->getData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(outputBytes));
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kSize) * kSize / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

const Bytes& sharedPicture() {
    static const Bytes rgb = picture();
    return rgb;
}

void BM_Bmp24(benchmark::State& state) {
    static const Bytes file = encodeBmp(kSize, kSize, sharedPicture().data());
    BmpLoader loader;
    decode(state, loader, file);
}

void BM_BmpRle8(benchmark::State& state) {
    static const Bytes file = rle8Bmp();
    BmpLoader loader;
    decode(state, loader, file);
}

void BM_TgaRaw24(benchmark::State& state) {
    static const Bytes file = rawTga(sharedPicture());
    TgaLoader loader;
    decode(state, loader, file);
}

void BM_TgaRle24(benchmark::State& state) {
    static const Bytes file = rleTga(sharedPicture());
    TgaLoader loader;
    decode(state, loader, file);
}

} // namespace

BENCHMARK(BM_Bmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpRle8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaRaw24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaRle24)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
