// JPEG and PNG loaders against libjpeg-turbo and libpng used directly on the same bytes.
// Inputs are 4096 x 4096 photo-like pictures (gradients with noise) encoded in the set-up.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "bench/support/ByteFiles.h"
#include "bench/support/CodecImages.h"
#include "files/FileData.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "texture/Texture.h"

namespace {

constexpr uint32_t kSize = benchsupport::kCodecSize;

std::unique_ptr<FileData> fileOf(const std::vector<uint8_t>& bytes) { return benchsupport::fileOf(bytes); }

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
    runLoader(state, loader, benchsupport::jpegColourFile());
}
void BM_JpegColour_Direct(benchmark::State& state) { directJpeg(state, benchsupport::jpegColourFile(), JCS_RGB); }

void BM_JpegGrey_Loader(benchmark::State& state) {
    JpegLoader loader;
    runLoader(state, loader, benchsupport::jpegGreyFile());
}
// The library's own grey-to-RGB output: the same 3-byte pixels the loader makes.
void BM_JpegGrey_DirectRgb(benchmark::State& state) { directJpeg(state, benchsupport::jpegGreyFile(), JCS_RGB); }
// Plain grey output: one byte per pixel, less to write than any RGB result.
void BM_JpegGrey_DirectGrey(benchmark::State& state) { directJpeg(state, benchsupport::jpegGreyFile(), JCS_GRAYSCALE); }

void BM_PngRgb_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, benchsupport::pngRgbFile());
}
void BM_PngRgb_Direct(benchmark::State& state) { directPng(state, benchsupport::pngRgbFile()); }
void BM_PngRgba_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, benchsupport::pngRgbaFile());
}
void BM_PngRgba_Direct(benchmark::State& state) { directPng(state, benchsupport::pngRgbaFile()); }
void BM_PngPalette_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, benchsupport::pngPaletteFile());
}
void BM_PngPalette_Direct(benchmark::State& state) { directPng(state, benchsupport::pngPaletteFile()); }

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
