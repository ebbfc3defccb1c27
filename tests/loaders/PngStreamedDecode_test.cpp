// The fast path's streamed decode (ISA-L into a ring of rows, unfiltered group by group): photo-like
// files of every layout take it and decode as through libpng, whatever the ring's size and
// however the image data is split into chunks; damaged streams are declined (the libpng path then
// refuses and prints as it does alone), never half decoded.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PngDifferential.h"
#include "PngStreamedFiles.h"
#include "support/PngTestCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pngstream::imageDataOf;
using pngstream::photoLikeFile;
using pngstream::withImageData;

struct Layout {
    const char* name;
    pngtest::Format format;
};

const Layout kLayouts[] = {
    {"grey", {0, 8, false}},           {"RGB", {2, 8, false}},
    {"RGBA", {6, 8, false}},           {"palette 1-bit", {3, 1, false}},
    {"palette 2-bit", {3, 2, false}},  {"palette 4-bit", {3, 4, false}},
    {"palette 8-bit", {3, 8, false}},  {"grey 2-bit", {0, 2, false}},
    {"grey 16-bit", {0, 16, false}},   {"RGB 16-bit", {2, 16, false}},
    {"RGBA 16-bit", {6, 16, false}},   {"grey+alpha", {4, 8, false}},
    {"grey+alpha 16-bit", {4, 16, false}}, {"RGB Adam7", {2, 8, true}},
    {"RGBA Adam7", {6, 8, true}},      {"palette 2-bit Adam7", {3, 2, true}},
    {"RGB 16-bit Adam7", {2, 16, true}}, {"grey+alpha Adam7", {4, 8, true}},
};

// By its ratio alone, every photo-like file of 64 KiB of rows or more streams, and decodes as
// through libpng.
TEST(PngStreamedDecode, PhotoLikeFilesOfEveryLayoutStreamAsLibpngDecodes) {
    for (const Layout& layout : kLayouts) {
        const uint32_t width = 157, bits = uint32_t(pngtest::channelsOf(layout.format.colorType) * layout.format.bitDepth);
        const Bytes file = photoLikeFile(layout.format, width, (70000 / (1 + (width * bits + 7) / 8) + 1) | 1);
        PngInflater used = PngInflater::none;
        EXPECT_NE(decodePngFast(file.data(), file.size(), {}, &used), nullptr) << layout.name;
        EXPECT_EQ(used, PngInflater::isal) << layout.name;
        pngdiff::expectSameDecoding(file, layout.name);
        const pngdiff::Outcome reference = pngdiff::decodeCapturing(file, true);
        ASSERT_TRUE(reference.decoded && reference.printed.empty()) << layout.name; // the control
    }
}

// Rings of four widest rows (the least), of odd sizes and of more than the whole image; image data
// in chunks of one byte, then two (the zlib header split), then odd sizes: the same image.
TEST(PngStreamedDecode, RingBoundariesAndChunksSplitRowsAndPassesAnywhere) {
    for (const Layout& layout : kLayouts) {
        pngstream::expectEveryRingAndSplitDecodesAsLibpng(
            layout.name, layout.format, {size_t(1), size_t(1000), size_t(4099), size_t(70001), size_t(1) << 24},
            [](const Bytes& file, size_t ringBytes, const std::string& what) {
                PngInflater used = PngInflater::none;
                std::unique_ptr<Texture> image =
                    decodePngFast(file.data(), file.size(), {PngFastOptions::Choice::streamed, ringBytes}, &used);
                EXPECT_EQ(used, PngInflater::isal) << what;
                return image;
            });
    }
}

// Damage the stream's checks catch only at its end or past its first block: the file is declined
// by the streamed decode, and decodes (or is refused, with the same lines) as through libpng.
TEST(PngStreamedDecode, DamagedStreamsAreDeclinedAndLeftToLibpng) {
    const Bytes original = photoLikeFile({2, 8, false}, 301, 211);
    const Bytes stream = imageDataOf(original);
    struct Case {
        std::string what;
        Bytes stream;
    };
    std::vector<Case> cases;
    for (size_t at : {stream.size() * 3 / 4, stream.size() - 40}) {
        Bytes damaged = stream;
        damaged[at] ^= 0x24;
        cases.push_back({"a later block damaged at byte " + std::to_string(at), damaged});
    }
    cases.push_back({"the trailer cut short", Bytes(stream.begin(), stream.end() - 2)});
    cases.push_back({"the trailer missing", Bytes(stream.begin(), stream.end() - 4)});
    cases.push_back({"cut inside the data", Bytes(stream.begin(), stream.begin() + long(stream.size() / 2))});
    Bytes trailing = stream;
    trailing.insert(trailing.end(), {1, 2, 3});
    cases.push_back({"data after the stream", trailing});
    Bytes badAdler = stream;
    badAdler.back() ^= 0x40;
    cases.push_back({"a wrong Adler-32", badAdler});

    PngInflater used = PngInflater::none;
    ASSERT_NE(decodePngFast(original.data(), original.size(), {}, &used), nullptr); // the control
    ASSERT_EQ(used, PngInflater::isal);
    for (const Case& c : cases) {
        for (const std::vector<size_t>& chunks : {std::vector<size_t>{8192}, std::vector<size_t>{5, 777}}) {
            const Bytes file = withImageData(original, c.stream, chunks);
            used = PngInflater::none;
            EXPECT_EQ(decodePngFast(file.data(), file.size(), {}, &used), nullptr) << c.what;
            EXPECT_EQ(used, PngInflater::isal) << c.what;
            pngdiff::expectSameDecoding(file, c.what);
        }
    }
}

// Flat image data stays with libdeflate, and so do small images; forced, they stream all the
// same, with the same image.
TEST(PngStreamedDecode, FlatImageDataAndSmallImagesAreInflatedWhole) {
    const Bytes flat = pngtest::encode({2, 8, false}, 256, 256, std::vector<uint16_t>(size_t(256) * 256 * 3, 77));
    const Bytes small = photoLikeFile({2, 8, false}, 64, 64);
    for (const Bytes* file : {&flat, &small}) {
        const char* what = file == &flat ? "flat" : "small";
        PngInflater used = PngInflater::none;
        const std::unique_ptr<Texture> whole = decodePngFast(file->data(), file->size(), {}, &used);
        ASSERT_NE(whole, nullptr) << what;
        EXPECT_EQ(used, PngInflater::libdeflate) << what;
        const std::unique_ptr<Texture> streamed =
            decodePngFast(file->data(), file->size(), {PngFastOptions::Choice::streamed, 0}, &used);
        ASSERT_NE(streamed, nullptr) << what;
        EXPECT_EQ(used, PngInflater::isal) << what;
        const size_t bytes = size_t(whole->getWidth()) * whole->getHeight() * whole->getNumComponents();
        EXPECT_TRUE(std::equal(whole->getData(), whole->getData() + bytes, streamed->getData())) << what;
    }
}

} // namespace
