// JPEG and PNG loaders against libjpeg-turbo and libpng used directly on the same bytes.
// Inputs are 4096 x 4096 photo-like pictures (gradients with noise) encoded in the set-up.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "files/FileData.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "tests/loaders/JpegTestCodec.h"
#include "tests/loaders/PngTestCodec.h"
#include "tests/loaders/TestPictures.h"
#include "texture/Texture.h"

namespace {

constexpr uint32_t kSize = 4096;

struct Inputs {
    std::vector<uint8_t> jpegColour, jpegGrey, pngRgb, pngRgba, pngPalette;

    Inputs() {
        const std::vector<uint8_t> rgb = loadertest::pictureSamples(kSize, kSize, 3, 7);
        const std::vector<uint8_t> grey = loadertest::pictureSamples(kSize, kSize, 1, 8);
        jpegColour = jpegtest::encode(rgb.data(), kSize, kSize, 3, {90, false, false});
        jpegGrey = jpegtest::encode(grey.data(), kSize, kSize, 1, {90, false, false});

        pngRgb = pngtest::encode({PNG_COLOR_TYPE_RGB, 8, false}, kSize, kSize, widen(rgb));
        const std::vector<uint8_t> rgba = loadertest::pictureSamples(kSize, kSize, 4, 9);
        pngRgba = pngtest::encode({PNG_COLOR_TYPE_RGB_ALPHA, 8, false}, kSize, kSize, widen(rgba));
        // A 6 x 7 x 6 colour cube, indexed from the RGB picture.
        pngtest::Extras extras;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 7; ++g)
                for (int b = 0; b < 6; ++b)
                    extras.palette.push_back({uint8_t(r * 51), uint8_t(g * 42), uint8_t(b * 51)});
        std::vector<uint16_t> indices(size_t(kSize) * kSize);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint16_t((rgb[3 * i] * 6 / 256) * 42 + (rgb[3 * i + 1] * 7 / 256) * 6 + rgb[3 * i + 2] * 6 / 256);
        pngPalette = pngtest::encode({PNG_COLOR_TYPE_PALETTE, 8, false}, kSize, kSize, indices, extras);
    }

    static std::vector<uint16_t> widen(const std::vector<uint8_t>& samples) {
        return std::vector<uint16_t>(samples.begin(), samples.end());
    }
};

const Inputs& inputs() {
    static const Inputs made;
    return made;
}

std::unique_ptr<FileData> fileOf(const std::vector<uint8_t>& bytes) {
    void* buffer = std::malloc(bytes.size());
    std::memcpy(buffer, bytes.data(), bytes.size());
    return std::make_unique<FileData>(buffer, int32_t(bytes.size()));
}

void runLoader(benchmark::State& state, TextureLoader& loader, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<FileData> file = fileOf(bytes);
    for (auto _ : state) {
        std::unique_ptr<Texture> image(loader.load(file.get()));
        if (image == nullptr) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image->getData());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSize) * kSize);
}

// libjpeg-turbo the usual way: memory source, all rows handed over at once, a fresh buffer.
void directJpeg(benchmark::State& state, const std::vector<uint8_t>& bytes, J_COLOR_SPACE output) {
    for (auto _ : state) {
        jpeg_decompress_struct decompressor{};
        jpeg_error_mgr errors{};
        decompressor.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&decompressor);
        jpeg_mem_src(&decompressor, bytes.data(), bytes.size());
        jpeg_read_header(&decompressor, TRUE);
        decompressor.out_color_space = output;
        jpeg_start_decompress(&decompressor);
        const size_t stride = size_t(decompressor.output_width) * decompressor.output_components;
        uint8_t* pixels = static_cast<uint8_t*>(std::malloc(stride * decompressor.output_height));
        std::vector<JSAMPROW> rows(decompressor.output_height);
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * stride;
        while (decompressor.output_scanline < decompressor.output_height)
            jpeg_read_scanlines(&decompressor, &rows[decompressor.output_scanline],
                                decompressor.output_height - decompressor.output_scanline);
        jpeg_finish_decompress(&decompressor);
        jpeg_destroy_decompress(&decompressor);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSize) * kSize);
}

struct MemoryReader {
    const uint8_t* next;
    size_t left;
    static void read(png_structp png, png_bytep destination, size_t length) {
        auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
        if (reader->left < length) png_error(png, "Read error");
        std::memcpy(destination, reader->next, length);
        reader->next += length;
        reader->left -= length;
    }
};

// libpng the usual way: a read function over the bytes, png_read_image into a fresh buffer,
// palettes expanded by libpng.
void directPng(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        MemoryReader reader{bytes.data(), bytes.size()};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &reader, MemoryReader::read);
        png_read_info(png, info);
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        png_read_update_info(png, info);
        const size_t stride = png_get_rowbytes(png, info);
        const uint32_t height = png_get_image_height(png, info);
        uint8_t* pixels = static_cast<uint8_t*>(std::malloc(stride * height));
        std::vector<png_bytep> rows(height);
        for (uint32_t y = 0; y < height; ++y) rows[y] = pixels + y * stride;
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSize) * kSize);
}

void BM_JpegColour_Loader(benchmark::State& state) {
    JpegLoader loader;
    runLoader(state, loader, inputs().jpegColour);
}
void BM_JpegColour_Direct(benchmark::State& state) { directJpeg(state, inputs().jpegColour, JCS_RGB); }

void BM_JpegGrey_Loader(benchmark::State& state) {
    JpegLoader loader;
    runLoader(state, loader, inputs().jpegGrey);
}
// The library's own grey-to-RGB output: the same 3-byte pixels the loader makes.
void BM_JpegGrey_DirectRgb(benchmark::State& state) { directJpeg(state, inputs().jpegGrey, JCS_RGB); }
// Plain grey output: one byte per pixel, less to write than any RGB result.
void BM_JpegGrey_DirectGrey(benchmark::State& state) { directJpeg(state, inputs().jpegGrey, JCS_GRAYSCALE); }

void BM_PngRgb_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, inputs().pngRgb);
}
void BM_PngRgb_Direct(benchmark::State& state) { directPng(state, inputs().pngRgb); }
void BM_PngRgba_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, inputs().pngRgba);
}
void BM_PngRgba_Direct(benchmark::State& state) { directPng(state, inputs().pngRgba); }
void BM_PngPalette_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, inputs().pngPalette);
}
void BM_PngPalette_Direct(benchmark::State& state) { directPng(state, inputs().pngPalette); }

} // namespace

BENCHMARK(BM_JpegColour_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegColour_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegGrey_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegGrey_DirectRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegGrey_DirectGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgb_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgb_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPalette_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPalette_Direct)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
