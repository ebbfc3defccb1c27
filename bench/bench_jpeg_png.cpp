// JPEG and PNG loaders against libjpeg-turbo and libpng used directly on the same bytes.
// Inputs are 4096 x 4096 pictures encoded in the set-up: gradients with heavy noise (the JPEG
// inputs and BM_PngRgb/Rgba), photo-like ones with camera-like noise (BM_PngPhoto*), a flat
// screenshot-like one, and small photo-like ones (64 x 64, 256 x 256). The PNG loader
// (fast path first) is set beside its own libpng path forced and libpng's simplified API.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/prctl.h>

#include <jpeglib.h>
#include <png.h>

#include "bench/support/ByteFiles.h"
#include "bench/support/CodecImages.h"
#include "files/FileData.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "loaders/internal/PngFastDecoder.h"
#include "texture/Texture.h"

namespace {

// Side of the large square pictures. One item is one pixel, so a 4096 x 4096 picture counts
// 16,777,216 items per iteration.
constexpr uint32_t kSize = benchsupport::kCodecSize;

std::unique_ptr<FileData> fileOf(const std::vector<uint8_t>& bytes) { return benchsupport::fileOf(bytes); }

// Times any loader through its common interface. The bytes are wrapped in a FileData once, before
// the loop, while each texture is released at the end of its iteration, so allocating and freeing
// it are part of the time. The size only feeds the pixel count and must match the picture's side.
void runLoader(benchmark::State& state, TextureLoader& loader, const std::vector<uint8_t>& bytes,
               uint32_t size = kSize) {
    std::unique_ptr<FileData> file = fileOf(bytes);
    for (auto _ : state) {
        std::unique_ptr<Texture> image(loader.load(file.get()));
        if (image == nullptr) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image->getData());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}

// Calls decodeWithLibpng() directly instead of load(), so the fast path is not tried first. Set-up
// and pixel count are those of runLoader(), which keeps the two figures comparable.
void runLibpngPath(benchmark::State& state, const std::vector<uint8_t>& bytes, uint32_t size = kSize) {
    std::unique_ptr<FileData> file = fileOf(bytes);
    PngLoader loader;
    for (auto _ : state) {
        DecodeResult result = loader.decodeWithLibpng(file.get());
        if (result.image == nullptr) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.image->getData());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}

// libpng's simplified API from memory into a fresh buffer, in the file's own channel layout.
void simplifiedPng(benchmark::State& state, const std::vector<uint8_t>& bytes, png_uint_32 format,
                   uint32_t size = kSize) {
    for (auto _ : state) {
        png_image image;
        // The simplified API wants the structure zeroed, with its opaque pointer null, and the
        // version set before reading begins.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) state.SkipWithError("begin failed");
        // Beginning the read fills in the file's own format. Overwriting it here asks for the
        // output layout, and it has to come before PNG_IMAGE_SIZE, which computes the buffer from
        // it: 64 x 64 in PNG_FORMAT_RGB needs 64 * 64 * 3 = 12,288 bytes.
        image.format = format;
        uint8_t* pixels = static_cast<uint8_t*>(std::malloc(PNG_IMAGE_SIZE(image)));
        // A row stride of 0 means tightly packed rows, as PNG_IMAGE_SIZE assumes. This call also
        // releases what the begin call allocated, so no png_image_free is needed after it.
        if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}

// libjpeg-turbo the usual way: memory source, all rows handed over at once, a fresh buffer.
void directJpeg(benchmark::State& state, const std::vector<uint8_t>& bytes, J_COLOR_SPACE output) {
    for (auto _ : state) {
        jpeg_decompress_struct decompressor{};
        jpeg_error_mgr errors{};
        // The error manager must be in place before the decompressor is created, since creation
        // can already report errors through it. The standard manager ends the process on a fatal
        // error.
        decompressor.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&decompressor);
        jpeg_mem_src(&decompressor, bytes.data(), bytes.size());
        jpeg_read_header(&decompressor, TRUE);
        // jpeg_read_header() sets a default output colour space, so the choice must come after it
        // and before jpeg_start_decompress(), which fixes the output layout.
        decompressor.out_color_space = output;
        jpeg_start_decompress(&decompressor);
        // Output width and components are final only once decompression has started. A row 4096
        // pixels wide takes 12,288 bytes as JCS_RGB and 4096 as JCS_GRAYSCALE.
        const size_t stride = size_t(decompressor.output_width) * decompressor.output_components;
        uint8_t* pixels = static_cast<uint8_t*>(std::malloc(stride * decompressor.output_height));
        std::vector<JSAMPROW> rows(decompressor.output_height);
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * stride;
        // One call may deliver fewer rows than asked for, so the loop goes on from
        // output_scanline, which the library advances, until the picture is complete.
        while (decompressor.output_scanline < decompressor.output_height)
            jpeg_read_scanlines(&decompressor, &rows[decompressor.output_scanline],
                                decompressor.output_height - decompressor.output_scanline);
        jpeg_finish_decompress(&decompressor);
        jpeg_destroy_decompress(&decompressor);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    // The count uses kSize and not the decoded dimensions, so only pictures of that side belong
    // here.
    state.SetItemsProcessed(state.iterations() * int64_t(kSize) * kSize);
}

// A cursor over bytes it does not own, which libpng reaches through its I/O pointer. Each read
// moves next forward and lowers left by the same length, so together they mark the unread rest.
struct MemoryReader {
    const uint8_t* next;
    size_t left;
    static void read(png_structp png, png_bytep destination, size_t length) {
        auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
        // png_error() does not return, so the copy below runs only when enough bytes are left.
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
        // Made anew for each iteration, because the previous decode left its cursor further on in
        // the file. It must outlive the read struct, which keeps a pointer to it.
        MemoryReader reader{bytes.data(), bytes.size()};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &reader, MemoryReader::read);
        png_read_info(png, info);
        // Transformations have to be requested before png_read_update_info(). With this one a
        // palette row of 4096 pixels is delivered as 12,288 bytes of RGB.
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        png_read_update_info(png, info);
        // Asked for after the update, so the row size includes the palette expansion; the size
        // before it would be too small for the rows libpng writes.
        const size_t stride = png_get_rowbytes(png, info);
        const uint32_t height = png_get_image_height(png, info);
        uint8_t* pixels = static_cast<uint8_t*>(std::malloc(stride * height));
        std::vector<png_bytep> rows(height);
        // png_read_image() takes one pointer per row; these point into a single block, which gives
        // packed rows.
        for (uint32_t y = 0; y < height; ++y) rows[y] = pixels + y * stride;
        png_read_image(png, rows.data());
        // Reads the chunks after the image data up to IEND, so the whole file is part of the
        // measured work. The null info means their contents are not kept.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSize) * kSize);
}

// The loader is made before the timed loop and reused for every iteration, as in the PNG loader
// benchmarks below.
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
void BM_PngRgb_LibpngPath(benchmark::State& state) { runLibpngPath(state, benchsupport::pngRgbFile()); }
void BM_PngRgb_Simplified(benchmark::State& state) {
    // The format has to agree with the file's channels, or the simplified API would spend time on
    // a conversion that the other readers do not make.
    simplifiedPng(state, benchsupport::pngRgbFile(), PNG_FORMAT_RGB);
}
void BM_PngPhotoRgb_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, benchsupport::pngPhotoRgbFile());
}
void BM_PngPhotoRgb_LibpngPath(benchmark::State& state) { runLibpngPath(state, benchsupport::pngPhotoRgbFile()); }
void BM_PngPhotoRgb_Simplified(benchmark::State& state) {
    simplifiedPng(state, benchsupport::pngPhotoRgbFile(), PNG_FORMAT_RGB);
}
void BM_PngPhotoRgba_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, benchsupport::pngPhotoRgbaFile());
}
void BM_PngPhotoRgba_LibpngPath(benchmark::State& state) { runLibpngPath(state, benchsupport::pngPhotoRgbaFile()); }
void BM_PngPhotoRgba_Simplified(benchmark::State& state) {
    simplifiedPng(state, benchsupport::pngPhotoRgbaFile(), PNG_FORMAT_RGBA);
}
void BM_PngRgbFlat_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, benchsupport::pngFlatRgbFile());
}
void BM_PngRgbFlat_LibpngPath(benchmark::State& state) { runLibpngPath(state, benchsupport::pngFlatRgbFile()); }
void BM_PngRgbFlat_Simplified(benchmark::State& state) {
    simplifiedPng(state, benchsupport::pngFlatRgbFile(), PNG_FORMAT_RGB);
}
// The benchmark argument is the side of the picture. It both selects the file and sets the pixel
// count: 64 gives 4096 items per iteration, not the 16,777,216 of the default size.
void smallLoader(benchmark::State& state) {
    PngLoader loader;
    const uint32_t size = uint32_t(state.range(0));
    runLoader(state, loader, benchsupport::pngSmallRgbFile(size), size);
}
void BM_PngRgbSmall_Loader(benchmark::State& state) { smallLoader(state); }
void BM_PngRgbSmall_LibpngPath(benchmark::State& state) {
    const uint32_t size = uint32_t(state.range(0));
    runLibpngPath(state, benchsupport::pngSmallRgbFile(size), size);
}
void BM_PngRgbSmall_Simplified(benchmark::State& state) {
    const uint32_t size = uint32_t(state.range(0));
    simplifiedPng(state, benchsupport::pngSmallRgbFile(size), PNG_FORMAT_RGB, size);
}
void BM_PngRgba_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, benchsupport::pngRgbaFile());
}
void BM_PngRgba_Direct(benchmark::State& state) { directPng(state, benchsupport::pngRgbaFile()); }
void BM_PngRgba_LibpngPath(benchmark::State& state) { runLibpngPath(state, benchsupport::pngRgbaFile()); }
void BM_PngRgba_Simplified(benchmark::State& state) {
    simplifiedPng(state, benchsupport::pngRgbaFile(), PNG_FORMAT_RGBA);
}
void BM_PngPalette_Loader(benchmark::State& state) {
    PngLoader loader;
    runLoader(state, loader, benchsupport::pngPaletteFile());
}
void BM_PngPalette_Direct(benchmark::State& state) { directPng(state, benchsupport::pngPaletteFile()); }
void BM_PngPalette_LibpngPath(benchmark::State& state) { runLibpngPath(state, benchsupport::pngPaletteFile()); }

// The layouts and metadata the fast path used to leave to libpng: ours, the libpng path, the
// simplified API.
#define PNG_LAYOUT_BENCHMARKS(name, file, format)                                                     \
    void BM_Png##name##_Loader(benchmark::State& state) {                                             \
        PngLoader loader;                                                                             \
        runLoader(state, loader, file());                                                             \
    }                                                                                                 \
    void BM_Png##name##_LibpngPath(benchmark::State& state) { runLibpngPath(state, file()); }         \
    void BM_Png##name##_Simplified(benchmark::State& state) { simplifiedPng(state, file(), format); } \
    BENCHMARK(BM_Png##name##_Loader)->Unit(benchmark::kMillisecond);                                  \
    BENCHMARK(BM_Png##name##_LibpngPath)->Unit(benchmark::kMillisecond);                              \
    BENCHMARK(BM_Png##name##_Simplified)->Unit(benchmark::kMillisecond)

// The second argument is the name of a function, which the macro calls itself. The macro body ends
// without a semicolon, so the one here closes its last registration.
PNG_LAYOUT_BENCHMARKS(PhotoRgbMetadata, benchsupport::pngPhotoRgbMetadataFile, PNG_FORMAT_RGB);
PNG_LAYOUT_BENCHMARKS(PhotoRgbInterlaced, benchsupport::pngPhotoRgbInterlacedFile, PNG_FORMAT_RGB);
// PNG_FORMAT_RGB has 8 bits per channel, so the simplified API also narrows the 16-bit samples
// here.
PNG_LAYOUT_BENCHMARKS(PhotoRgb16, benchsupport::pngPhotoRgb16File, PNG_FORMAT_RGB);
// PNG_FORMAT_GRAY yields one byte per pixel, whatever the bit depth in the file.
PNG_LAYOUT_BENCHMARKS(Bilevel, benchsupport::pngBilevelFile, PNG_FORMAT_GRAY);
PNG_LAYOUT_BENCHMARKS(GreyAlpha, benchsupport::pngGreyAlphaFile, PNG_FORMAT_GA);

// The fast path's two inflaters forced on the same file (whole: libdeflate's one call into the
// whole filtered rows; streamed: ISA-L into the ring of rows), which decide the stream's ratio
// threshold; and the ring's size, in KiB, on the photo-like RGB file.
void fastPathWith(benchmark::State& state, const std::vector<uint8_t>& bytes, PngFastOptions options) {
    // The stream's ratio, which chooses the inflater: filtered bytes (without interlacing's few
    // extra filter bytes) against image data bytes.
    double imageData = 0, filtered = 0;
    // Runs before the timed loop. IDAT lengths are summed because the image data may be spread
    // over many chunks, and the filtered size comes from IHDR alone.
    for (const pngtest::Chunk& chunk : pngtest::chunksOf(bytes)) {
        const uint8_t* data = bytes.data() + chunk.offset + 8;
        if (chunk.type == "IDAT") imageData += chunk.length;
        if (chunk.type == "IHDR") {
            // Bits per pixel: channels times the bit depth at byte 8 of IHDR, so 24 for 8-bit RGB
            // and 1 for 1-bit grey.
            const uint32_t bits = uint32_t(pngtest::channelsOf(data[9])) * data[8];
            // Rows are rounded up to whole bytes and get one filter byte. At 4096 pixels, 1-bit
            // grey gives 1 + 512 = 513 bytes a row and 8-bit RGB gives 1 + 12,288. The 64-bit
            // product keeps a large width times its bits from wrapping.
            filtered = double(pngtest::readBig32(data + 4)) * double(1 + (uint64_t(pngtest::readBig32(data)) * bits + 7) / 8);
        }
    }
    // For example, 50,335,744 filtered bytes from 25,167,872 bytes of image data show as a ratio
    // of 2.
    state.counters["ratio"] = filtered / imageData;
    for (auto _ : state) {
        // Reset for each decode, so an inflater reported by the previous iteration cannot satisfy
        // the check below.
        PngInflater used = PngInflater::none;
        std::unique_ptr<Texture> image = decodePngFast(bytes.data(), bytes.size(), options, &used);
        const bool streamed = options.choice == PngFastOptions::Choice::streamed;
        // A streamed run must report ISA-L and a whole run must not. Without this check a decode
        // that took the other inflater would be timed under the wrong name.
        if (image == nullptr || (used == PngInflater::isal) != streamed) state.SkipWithError("not the inflater asked for");
        benchmark::DoNotOptimize(image);
    }
}

// The two benchmarks of a pair differ only in the choice; the pipeline setting is left at its
// default in both.
#define PNG_INFLATER_BENCHMARKS(name, file)                                                                  \
    void BM_Png##name##_Whole(benchmark::State& state) {                                                     \
        fastPathWith(state, file(), {PngFastOptions::Choice::whole, 0});                                     \
    }                                                                                                        \
    void BM_Png##name##_Streamed(benchmark::State& state) {                                                  \
        fastPathWith(state, file(), {PngFastOptions::Choice::streamed, 0});                                  \
    }                                                                                                        \
    BENCHMARK(BM_Png##name##_Whole)->Unit(benchmark::kMillisecond);                                          \
    BENCHMARK(BM_Png##name##_Streamed)->Unit(benchmark::kMillisecond)

PNG_INFLATER_BENCHMARKS(PhotoRgb, benchsupport::pngPhotoRgbFile);
PNG_INFLATER_BENCHMARKS(PhotoRgba, benchsupport::pngPhotoRgbaFile);
// The same file as BM_PngRgb_*, so these figures can be read beside the loader's and libpng's.
PNG_INFLATER_BENCHMARKS(NoiseRgb, benchsupport::pngRgbFile);
PNG_INFLATER_BENCHMARKS(RgbFlat, benchsupport::pngFlatRgbFile);
PNG_INFLATER_BENCHMARKS(Palette, benchsupport::pngPaletteFile);
PNG_INFLATER_BENCHMARKS(PhotoRgbInterlacedFast, benchsupport::pngPhotoRgbInterlacedFile);
PNG_INFLATER_BENCHMARKS(PhotoRgb16Fast, benchsupport::pngPhotoRgb16File);
PNG_INFLATER_BENCHMARKS(BilevelFast, benchsupport::pngBilevelFile);
PNG_INFLATER_BENCHMARKS(GreyAlphaFast, benchsupport::pngGreyAlphaFile);
// The macro needs something it can call without arguments, so a lambda binds the size. It returns
// the vector by value, and that temporary lives until fastPathWith() has returned.
PNG_INFLATER_BENCHMARKS(Small256, [] { return benchsupport::pngSmallRgbFile(256); });
PNG_INFLATER_BENCHMARKS(Small64, [] { return benchsupport::pngSmallRgbFile(64); });

// The argument is in KiB and is shifted to bytes: 32 becomes 32,768 and 2048 becomes 2,097,152.
// The pipeline is held at never, so that only the ring size changes between runs.
void BM_PngPhotoRgb_Ring(benchmark::State& state) {
    fastPathWith(state, benchsupport::pngPhotoRgbFile(),
                 {PngFastOptions::Choice::streamed, size_t(state.range(0)) << 10, PngFastOptions::Pipeline::never});
}
BENCHMARK(BM_PngPhotoRgb_Ring)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

// The streamed decode on one thread and with ISA-L on a thread of its own, side by side (wall
// time: the second thread's time is not in the CPU column).
#define PNG_PIPELINE_BENCHMARKS(name, file)                                                                  \
    void BM_Png##name##_OneThread(benchmark::State& state) {                                                 \
        fastPathWith(state, file(), {PngFastOptions::Choice::streamed, 0, PngFastOptions::Pipeline::never}); \
    }                                                                                                        \
    void BM_Png##name##_Pipelined(benchmark::State& state) {                                                 \
        fastPathWith(state, file(), {PngFastOptions::Choice::streamed, 0, PngFastOptions::Pipeline::always});\
    }                                                                                                        \
    BENCHMARK(BM_Png##name##_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();                       \
    BENCHMARK(BM_Png##name##_Pipelined)->Unit(benchmark::kMillisecond)->UseRealTime()

// Both variants force the streamed choice with the same ring setting, so the difference between
// them comes from the pipeline alone.
PNG_PIPELINE_BENCHMARKS(PhotoRgb, benchsupport::pngPhotoRgbFile);
PNG_PIPELINE_BENCHMARKS(PhotoRgba, benchsupport::pngPhotoRgbaFile);

// Single decodes, many rounds, with and without transparent huge pages (the process's THP switch,
// which makes the loaders' huge-page hint a no-op): the median and the 95th percentile of rounds.
double percentile95(const std::vector<double>& values) {
    // The library passes the repetitions' values as a const vector, so sorting needs a copy.
    std::vector<double> sorted(values);
    std::sort(sorted.begin(), sorted.end());
    // Takes a measured value without interpolating: for 41 rounds, 0.95 * 41 = 38.95 is cut to
    // index 38, the 39th smallest. An empty input returns 0 before size() - 1 could wrap around.
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(0.95 * double(sorted.size())))];
}

// Takes a function and not the bytes, so one macro argument can name the file. The library calls
// this once per repetition, which puts both prctl calls outside the timed loop.
void roundsOf(benchmark::State& state, const std::vector<uint8_t>& (*file)(), bool hugePages) {
    // The switch holds for the whole process and must be set before the loader allocates its
    // texture. The kernel requires the unused arguments to be 0.
    if (!hugePages) prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    PngLoader loader;
    runLoader(state, loader, file());
    // Turned back so that the benchmarks run afterwards get huge pages again.
    if (!hugePages) prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
}

// With one iteration each, every repetition is the time of a single load, not an average that
// would hide slow rounds. The odd count of 41 makes the median a measured value, the 21st; p95 is
// added to the library's own statistics.
#define PNG_ROUNDS_BENCHMARKS(name, file)                                                                 \
    void BM_Png##name##_Rounds_HugePages(benchmark::State& state) { roundsOf(state, file, true); }       \
    void BM_Png##name##_Rounds_NoHugePages(benchmark::State& state) { roundsOf(state, file, false); }    \
    BENCHMARK(BM_Png##name##_Rounds_HugePages)                                                            \
        ->Iterations(1)->Repetitions(41)->ComputeStatistics("p95", percentile95)->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_Png##name##_Rounds_NoHugePages)                                                          \
        ->Iterations(1)->Repetitions(41)->ComputeStatistics("p95", percentile95)->Unit(benchmark::kMillisecond)

PNG_ROUNDS_BENCHMARKS(PhotoRgb, benchsupport::pngPhotoRgbFile);
PNG_ROUNDS_BENCHMARKS(PhotoRgba, benchsupport::pngPhotoRgbaFile);
PNG_ROUNDS_BENCHMARKS(RgbFlat, benchsupport::pngFlatRgbFile);

} // namespace

// Benchmarks run in the order they are registered, so those registered by the macros above come
// before these. Each group keeps the readers of one file together in the report.
BENCHMARK(BM_JpegColour_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegColour_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegGrey_Loader)->Unit(benchmark::kMillisecond);
// Only this grey variant writes as many bytes as the loader; the one below writes a third of them.
BENCHMARK(BM_JpegGrey_DirectRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegGrey_DirectGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgb_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgb_LibpngPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgb_Simplified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgb_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba_LibpngPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba_Simplified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPhotoRgb_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPhotoRgb_LibpngPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPhotoRgb_Simplified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPhotoRgba_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPhotoRgba_LibpngPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPhotoRgba_Simplified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgbFlat_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgbFlat_LibpngPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgbFlat_Simplified)->Unit(benchmark::kMillisecond);
// Each argument makes a separate run, for 4096 and 65,536 pixels; such small pictures are reported
// in microseconds.
BENCHMARK(BM_PngRgbSmall_Loader)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngRgbSmall_LibpngPath)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngRgbSmall_Simplified)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
// The palette file is set against direct libpng with palette expansion and has no simplified run.
BENCHMARK(BM_PngPalette_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPalette_LibpngPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPalette_Direct)->Unit(benchmark::kMillisecond);

// Defines main(), which reads the command-line flags and runs the registered benchmarks that match
// the filter.
BENCHMARK_MAIN();
