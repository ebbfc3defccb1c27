// Loading 1,000 mixed image files (PNG, JPEG, BMP, DDS; 256 x 256 to 1024 x 1024) from a folder
// and from a ZIP archive: the batch decoder with 1, 2, 4 and 8 workers (decoding only, with
// the peak resident memory under its bound), and whole loads to 2D textures on the GL thread
// (decode + upload) through the batch loader against a plain loop of createTexture2D; one
// upload from memory against one through a pixel unpack buffer.
//
// The files are made on the first run (a few seconds, with the zip program) in
// $TMPDIR/shadowkit-batch-bench and kept there for later runs; nothing is made at build time.

#include <benchmark/benchmark.h>

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/PeakMemory.h"
#include "files/FileSources.h"
#include "files/ZipFileSystem.h"
#include "files/internal/FileSourcesTesting.h"
#include "glext/GlExtensions.h"
#include "support/MixedImages.h"
#include "support/TestPictures.h"
#include "texture/ImageBatch.h"
#include "texture/TextureBatch.h"
#include "texture/TextureObjects.h"

namespace {

using mixedimages::Format;

constexpr size_t kFiles = 1000;

// Half the files 256 x 256, a third 512 x 512, the rest 1024 x 1024.
uint32_t sideOf(size_t index) {
    const size_t step = ((index / 4) * 7) % 12; // the formats take turns: each gets every size
    return step < 6 ? 256 : step < 10 ? 512 : 1024;
}

struct BenchFiles {
    std::string folder;
    std::string zip;
    std::vector<std::string> names;
    bool ready = false;

    static BenchFiles& get() {
        static BenchFiles files;
        return files;
    }

    BenchFiles() {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/shadowkit-batch-bench";
        zip = folder + ".zip";
        const Format formats[] = {Format::png, Format::jpeg, Format::bmp, Format::dds};
        for (size_t i = 0; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "image%04zu.%s", i, mixedimages::extensionOf(formats[i % 4]));
            names.push_back(name);
        }
        const std::string marker = folder + "/complete";
        if (!std::filesystem::exists(marker)) {
            std::filesystem::create_directories(folder);
            std::atomic<size_t> next{0};
            std::vector<std::thread> makers;
            for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
                makers.emplace_back([&] {
                    for (size_t i; (i = next++) < kFiles;) {
                        const std::vector<uint8_t> bytes =
                            mixedimages::imageBytes(formats[i % 4], sideOf(i), sideOf(i), uint32_t(i + 1));
                        FILE* out = std::fopen((folder + "/" + names[i]).c_str(), "wb");
                        if (!out) continue;
                        std::fwrite(bytes.data(), 1, bytes.size(), out);
                        std::fclose(out);
                    }
                });
            }
            for (std::thread& maker : makers) maker.join();
            std::filesystem::remove(zip);
            // Stored members: the image formats' own compression is what is decoded.
            const std::string command = "cd '" + folder + "' && zip -q -0 '" + zip + "' image*";
            if (std::system(command.c_str()) != 0) return;
            FILE* done = std::fopen(marker.c_str(), "w");
            if (done) std::fclose(done);
        }
        ready = std::filesystem::exists(zip);
    }
};

// Registers the folder (source 0) or the ZIP archive (source 1) as the only file source.
bool useSource(benchmark::State& state) {
    BenchFiles& files = BenchFiles::get();
    if (!files.ready) {
        state.SkipWithError("the benchmark's files could not be made (is zip installed?)");
        return false;
    }
    resetFileSourcesForTesting();
    std::fflush(stdout);
    const bool added = state.range(0) == 0 ? addFolderSource(files.folder.c_str())
                                           : addZipSource(files.zip.c_str());
    if (!added) state.SkipWithError("the source could not be registered");
    return added;
}

struct GlWindow {
    bool ready = false;
    static GlWindow& get() {
        static GlWindow window;
        return window;
    }
    GlWindow() {
        if (std::getenv("DISPLAY") == nullptr) return;
        int argc = 1;
        char name[] = "bench_batch_loading";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
        glutInitWindowSize(64, 64);
        glutCreateWindow("bench_batch_loading");
        glutDisplayFunc([] {});
        for (int i = 0; i < 10; ++i) glutMainLoopEvent();
        loadGlEntryPoints();
        ready = true;
    }
};

// source 0 folder, 1 ZIP; workers; bound (0: twice the workers). Decoding only.
void BM_BatchDecode(benchmark::State& state) {
    if (!useSource(state)) return;
    const std::vector<std::string>& names = BenchFiles::get().names;
    const BatchOptions options{unsigned(state.range(1)), size_t(state.range(2))};
    // Every image its own mapping, given back when freed, so that the peak shows what is held
    // at once; measure=0 leaves malloc as it is (its mmap calls would otherwise be timed).
    const bool measure = state.range(3) != 0;
    if (measure) benchsupport::fixMallocThresholds();
    long peakGrowth = 0;
    size_t images = 0;
    for (auto _ : state) {
        if (measure) malloc_trim(0);
        const long before = benchsupport::statusKiB("VmRSS:");
        benchsupport::resetPeakResident();
        ImageBatch batch(names, options);
        BatchImage outcome;
        while (batch.next(outcome)) {
            images += outcome.image != nullptr;
            outcome.image.reset();
        }
        peakGrowth = std::max(peakGrowth, benchsupport::statusKiB("VmHWM:") - before);
    }
    if (images != names.size() * state.iterations()) state.SkipWithError("an image did not decode");
    state.counters["images_per_s"] = benchmark::Counter(double(images), benchmark::Counter::kIsRate);
    if (measure) state.counters["peak_MiB"] = double(peakGrowth) / 1024.0;
}
BENCHMARK(BM_BatchDecode)
    ->ArgNames({"source", "workers", "bound", "memory"})
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8}, {0}, {0}})
    ->ArgsProduct({{0}, {1, 8}, {0, 2, 64}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Decode + upload to 2D textures (no mipmaps) on the GL thread, the textures deleted after.
// workers 0: a plain createTexture2D loop.
void BM_LoadTextures(benchmark::State& state) {
    if (!GlWindow::get().ready) {
        state.SkipWithError("needs an X display");
        return;
    }
    if (!useSource(state)) return;
    const std::vector<std::string>& names = BenchFiles::get().names;
    const unsigned workers = unsigned(state.range(1));
    size_t made = 0;
    for (auto _ : state) {
        std::vector<uint32_t> textures;
        if (workers == 0) {
            for (const std::string& name : names) textures.push_back(createTexture2D(false, name.c_str()));
        } else {
            textures = createTextures2D(false, names, BatchOptions{workers, 0});
        }
        glFinish();
        for (uint32_t name : textures) made += name != 0;
        glDeleteTextures(GLsizei(textures.size()), textures.data());
    }
    if (made != names.size() * state.iterations()) state.SkipWithError("a texture was not made");
    state.counters["textures_per_s"] = benchmark::Counter(double(made), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadTextures)
    ->ArgNames({"source", "workers"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// One 1024 x 1024 RGB upload: 0 from the caller's memory (what the makers do), 1 through a pixel
// unpack buffer (map, copy in, unmap, specify from the buffer), the path a streaming upload
// would take.
void BM_Upload(benchmark::State& state) {
    if (!GlWindow::get().ready || glBindBufferARB == nullptr) {
        state.SkipWithError("needs an X display with buffer objects");
        return;
    }
    constexpr GLenum kPixelUnpackBuffer = 0x88EC;
    constexpr int kSide = 1024;
    const std::vector<uint8_t> pixels = loadertest::pictureSamples(kSide, kSide, 3, 5);
    GLuint texture = 0, buffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenBuffersARB(1, &buffer);
    const bool throughBuffer = state.range(0) == 1;
    for (auto _ : state) {
        if (throughBuffer) {
            glBindBufferARB(kPixelUnpackBuffer, buffer);
            glBufferDataARB(kPixelUnpackBuffer, GLsizeiptrARB(pixels.size()), nullptr, GL_STREAM_DRAW_ARB);
            void* mapped = glMapBufferARB(kPixelUnpackBuffer, GL_WRITE_ONLY_ARB);
            if (mapped != nullptr) std::memcpy(mapped, pixels.data(), pixels.size());
            glUnmapBufferARB(kPixelUnpackBuffer);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kSide, kSide, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
            glBindBufferARB(kPixelUnpackBuffer, 0);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kSide, kSide, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        }
        glFinish();
    }
    glDeleteBuffersARB(1, &buffer);
    glDeleteTextures(1, &texture);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_Upload)->ArgName("pixel_buffer")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
