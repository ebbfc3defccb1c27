// What the inflate checks of base/DeflateBlockHeader.h and base/KnownInflateDifferences.h cost
// against the inflate they guard, on the image data of bench_jpeg_png's 4096 x 4096 PNGs and on
// small streams (a 64 x 64 PNG's, a ZIP member's): libdeflate's inflate of the whole stream, the first-block
// check the fast readers make before it, and the walk of every symbol that closing every listed
// difference would take.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include "base/DeflateBlockHeader.h"
#include "base/KnownInflateDifferences.h"
#include "support/CodecImages.h"
#include "support/PngTestCodec.h"
#include "support/ZipFixture.h"

namespace {

// One raw deflate stream and the size it inflates to, so the benchmarks can size or check their
// output without inflating first.
struct RawStream {
    std::vector<uint8_t> deflate; // without the zlib header and trailer
    size_t outputBytes = 0;
};

// Joins the IDAT data in file order, since a PNG may split its one zlib stream across chunks at
// any byte, and works out the inflated size from IHDR.
RawStream imageDataOf(const std::vector<uint8_t>& file) {
    RawStream stream;
    std::vector<uint8_t> joined;
    uint32_t width = 0, height = 0, channels = 0;
    for (const pngtest::Chunk& chunk : pngtest::chunksOf(file)) {
        // Four length bytes and four type bytes come before a chunk's data.
        const uint8_t* data = file.data() + chunk.offset + 8;
        if (chunk.type == "IHDR") {
            width = pngtest::readBig32(data);
            height = pngtest::readBig32(data + 4);
            channels = uint32_t(pngtest::channelsOf(data[9]));
        }
        if (chunk.type == "IDAT") joined.insert(joined.end(), data, data + chunk.length);
    }
    // Drops the 2-byte zlib header and the 4-byte Adler-32 trailer, because libdeflate's raw entry
    // point expects bare deflate blocks.
    stream.deflate.assign(joined.begin() + 2, joined.end() - 4);
    // One filter byte precedes each row. The sum holds for 8-bit samples without interlacing: 64 x
    // 64 RGB gives 64 * (1 + 192) = 12,352 bytes.
    stream.outputBytes = size_t(height) * (1 + size_t(width) * channels);
    return stream;
}

const RawStream& imageStream(int which) {
    // The first call builds all four entries, whichever one is asked for; later calls share them.
    static const RawStream streams[] = {imageDataOf(benchsupport::pngPhotoRgbFile()),
                                        imageDataOf(benchsupport::pngPhotoRgbaFile()),
                                        imageDataOf(benchsupport::pngFlatRgbFile()),
                                        imageDataOf(benchsupport::pngSmallRgbFile(64))};
    return streams[which];
}

// A ZIP-member-sized stream: 4 KiB of text at zlib's default level.
const RawStream& smallStream() {
    static const RawStream stream = [] {
        const std::string text = zipfixture::sampleText(4096);
        const std::string raw = zipfixture::rawDeflate(text);
        return RawStream{std::vector<uint8_t>(raw.begin(), raw.end()), text.size()};
    }();
    return stream;
}

const RawStream& streamFor(const benchmark::State& state) {
    // Argument 3 is the text stream; 0 to 2 index the image table directly, and 4 becomes index 3,
    // the 64 x 64 PNG. The names in label() follow the argument, not the table index.
    return state.range(0) != 3 ? imageStream(int(state.range(0) > 3 ? 3 : state.range(0))) : smallStream();
}

void label(benchmark::State& state) {
    static const char* names[] = {"photo RGB", "photo RGBA", "flat RGB", "4 KiB member", "64 x 64 photo RGB"};
    state.SetLabel(names[state.range(0)]);
}

void BM_Libdeflate(benchmark::State& state) {
    const RawStream& stream = streamFor(state);
    // The buffer and the decompressor are made once, so the loop times inflating into memory that
    // is reused.
    std::vector<uint8_t> out(stream.outputBytes);
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        size_t produced = 0;
        if (libdeflate_deflate_decompress(decompressor, stream.deflate.data(), stream.deflate.size(), out.data(),
                                          out.size(), &produced) != LIBDEFLATE_SUCCESS)
            state.SkipWithError("libdeflate refused the stream");
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(decompressor);
    label(state);
}

void BM_FirstBlockCheck(benchmark::State& state) {
    const RawStream& stream = streamFor(state);
    for (auto _ : state)
        if (!deflateFirstBlockReadsAsZlib(stream.deflate.data(), stream.deflate.size()))
            state.SkipWithError("the check failed a sound stream");
    label(state);
}

void BM_WholeWalk(benchmark::State& state) {
    const RawStream& stream = streamFor(state);
    for (auto _ : state) {
        const DeflateWalk walk = walkDeflateAsLibdeflate(stream.deflate.data(), stream.deflate.size());
        // Comparing the size with the one from IHDR or the original text shows that the walk
        // reached the end of the stream.
        if (!walk.libdeflateReadsIt || walk.outputBytes != stream.outputBytes)
            state.SkipWithError("the walk failed a sound stream");
    }
    label(state);
}

} // namespace

// The unit belongs to a registration, so the large images (0 to 2) and the small streams (3 and 4)
// are registered apart.
BENCHMARK(BM_Libdeflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeWalk)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBlockCheck)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libdeflate)->DenseRange(3, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeWalk)->DenseRange(3, 4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
