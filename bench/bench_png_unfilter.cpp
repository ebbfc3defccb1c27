// The PNG fast path's unfiltering alone, on the filtered rows of bench_jpeg_png's 4096 x 4096
// pictures (inflated once in the set-up) and into an image buffer touched before timing, so that
// neither inflate nor fresh pages count: rows four at a time, against the scalar code row by row,
// and as the decoder takes them from the whole inflated rows (eight, four and one at a time, with
// their Adler-32).

#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include "loaders/internal/PngUnfilter.h"
#include "support/CodecImages.h"
#include "support/PngTestCodec.h"

namespace {

struct FilteredImage {
    std::vector<uint8_t> rows; // a filter byte, then the row's bytes, for every row
    size_t rowBytes = 0;
    uint32_t height = 0;
    int pixelBytes = 0;
};

FilteredImage filteredRowsOf(const std::vector<uint8_t>& file) {
    FilteredImage image;
    std::vector<uint8_t> stream;
    for (const pngtest::Chunk& chunk : pngtest::chunksOf(file)) {
        const uint8_t* data = file.data() + chunk.offset + 8;
        if (chunk.type == "IHDR") {
            image.pixelBytes = pngtest::channelsOf(data[9]);
            image.rowBytes = size_t(pngtest::readBig32(data)) * size_t(image.pixelBytes);
            image.height = pngtest::readBig32(data + 4);
        }
        if (chunk.type == "IDAT") stream.insert(stream.end(), data, data + chunk.length);
    }
    image.rows.resize(size_t(image.height) * (1 + image.rowBytes));
    uLongf produced = uLongf(image.rows.size());
    if (uncompress(image.rows.data(), &produced, stream.data(), uLong(stream.size())) != Z_OK) image.rows.clear();
    return image;
}

// Each made on first use, so that a filtered run encodes only its own.
const FilteredImage& pictureFor(const benchmark::State& state) {
    if (state.range(0) == 0) {
        static const FilteredImage flat = filteredRowsOf(benchsupport::pngFlatRgbFile());
        return flat;
    }
    if (state.range(0) == 1) {
        static const FilteredImage photo = filteredRowsOf(benchsupport::pngPhotoRgbFile());
        return photo;
    }
    static const FilteredImage photoWithAlpha = filteredRowsOf(benchsupport::pngPhotoRgbaFile());
    return photoWithAlpha;
}

void label(benchmark::State& state) {
    static const char* names[] = {"flat RGB", "photo RGB", "photo RGBA"};
    state.SetLabel(names[state.range(0)]);
}

// As the decoder does it: groups of four rows, the rest one by one, each below the last.
bool unfilterInGroups(const FilteredImage& picture, uint8_t* image) {
    const size_t stride = 1 + picture.rowBytes;
    const std::vector<uint8_t> zeros(picture.rowBytes, 0);
    const uint8_t* prior = zeros.data();
    const uint8_t* filtered = picture.rows.data();
    uint32_t y = 0;
    for (; y + 3 < picture.height; y += 4, filtered += 4 * stride) {
        uint8_t filterTypes[4];
        const uint8_t* raws[4];
        uint8_t* outs[4];
        for (uint32_t k = 0; k < 4; ++k) {
            filterTypes[k] = filtered[k * stride];
            raws[k] = filtered + k * stride + 1;
            outs[k] = image + size_t(y + k) * picture.rowBytes;
        }
        if (!unfilterPngRowQuad(filterTypes, raws, prior, outs, picture.rowBytes, picture.pixelBytes)) return false;
        prior = outs[3];
    }
    for (; y < picture.height; ++y, filtered += stride) {
        uint8_t* out = image + size_t(y) * picture.rowBytes;
        if (!unfilterPngRow(filtered[0], filtered + 1, prior, out, picture.rowBytes, picture.pixelBytes)) return false;
        prior = out;
    }
    return true;
}

// As the decoder does it from the whole inflated rows: groups of eight rows, then of four, the
// rest one by one, each group's Adler-32 taken just before (which also brings its rows into the
// cache, where the two interleaved chains of eight rows want them).
bool unfilterAsTheDecoder(const FilteredImage& picture, uint8_t* image) {
    const size_t stride = 1 + picture.rowBytes;
    const std::vector<uint8_t> zeros(picture.rowBytes, 0);
    const uint8_t* prior = zeros.data();
    const uint8_t* filtered = picture.rows.data();
    uint32_t adler32 = 1, y = 0;
    auto group = [&](uint32_t rows, uint8_t* filterTypes, const uint8_t** raws, uint8_t** outs) {
        for (uint32_t k = 0; k < rows; ++k) {
            filterTypes[k] = filtered[k * stride];
            raws[k] = filtered + k * stride + 1;
            outs[k] = image + size_t(y + k) * picture.rowBytes;
        }
        adler32 = libdeflate_adler32(adler32, filtered, rows * stride);
    };
    uint8_t filterTypes[8];
    const uint8_t* raws[8];
    uint8_t* outs[8];
    for (; y + 7 < picture.height; y += 8, filtered += 8 * stride, prior = outs[7]) {
        group(8, filterTypes, raws, outs);
        if (!unfilterPngRowOctet(filterTypes, raws, prior, outs, picture.rowBytes, picture.pixelBytes)) return false;
    }
    for (; y + 3 < picture.height; y += 4, filtered += 4 * stride, prior = outs[3]) {
        group(4, filterTypes, raws, outs);
        if (!unfilterPngRowQuad(filterTypes, raws, prior, outs, picture.rowBytes, picture.pixelBytes)) return false;
    }
    for (; y < picture.height; ++y, filtered += stride, prior = outs[0]) {
        group(1, filterTypes, raws, outs);
        if (!unfilterPngRow(filterTypes[0], raws[0], prior, outs[0], picture.rowBytes, picture.pixelBytes))
            return false;
    }
    benchmark::DoNotOptimize(adler32);
    return true;
}

bool unfilterScalar(const FilteredImage& picture, uint8_t* image) {
    const size_t stride = 1 + picture.rowBytes;
    const std::vector<uint8_t> zeros(picture.rowBytes, 0);
    const uint8_t* prior = zeros.data();
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t* filtered = picture.rows.data() + y * stride;
        uint8_t* out = image + size_t(y) * picture.rowBytes;
        if (!unfilterPngRowScalar(filtered[0], filtered + 1, prior, out, picture.rowBytes, picture.pixelBytes))
            return false;
        prior = out;
    }
    return true;
}

template <bool (*kUnfilter)(const FilteredImage&, uint8_t*)>
void runUnfilter(benchmark::State& state) {
    const FilteredImage& picture = pictureFor(state);
    std::vector<uint8_t> image(size_t(picture.height) * picture.rowBytes, 1);
    for (auto _ : state) {
        if (!kUnfilter(picture, image.data())) state.SkipWithError("unfilter failed");
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
    label(state);
}

void BM_PngUnfilter_Groups(benchmark::State& state) { runUnfilter<unfilterInGroups>(state); }
void BM_PngUnfilter_Scalar(benchmark::State& state) { runUnfilter<unfilterScalar>(state); }
void BM_PngUnfilter_AsTheDecoder(benchmark::State& state) { runUnfilter<unfilterAsTheDecoder>(state); }

BENCHMARK(BM_PngUnfilter_Groups)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngUnfilter_Scalar)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngUnfilter_AsTheDecoder)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
