// The streamed decode with ISA-L on a thread of its own (PngInflatingThread): the same image as
// through libpng and on one thread for every layout, slot size and chunk split; damage anywhere
// (the stream, a chunk's CRC) declined with the thread stopped and joined; large images take it by
// their size alone. Run under ThreadSanitizer too (the concurrency label).

#include <algorithm>
#include <string>
#include <thread>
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

PngFastOptions pipelinedWithRing(size_t ringBytes) {
    PngFastOptions options;
    options.choice = PngFastOptions::Choice::streamed;
    options.ringBytes = ringBytes;
    options.pipeline = PngFastOptions::Pipeline::always;
    return options;
}

struct Layout {
    const char* name;
    pngtest::Format format;
};

const Layout kLayouts[] = {
    {"RGB", {2, 8, false}},          {"RGBA", {6, 8, false}},       {"grey", {0, 8, false}},
    {"palette 4-bit", {3, 4, false}}, {"RGB 16-bit", {2, 16, false}}, {"RGB Adam7", {2, 8, true}},
};

// Slots of seven bytes (every request joined across slots), of odd sizes, of more than the whole
// image and the default; image data in one chunk and in small ones: the libpng path's image.
TEST(PngPipelinedDecode, EveryLayoutAndSlotSizeGivesTheLibpngImage) {
    for (const Layout& layout : kLayouts) {
        pngstream::expectEveryRingAndSplitDecodesAsLibpng(
            layout.name, layout.format, {size_t(28), size_t(4099 * 4), size_t(1) << 24, size_t(0)},
            [](const Bytes& file, size_t ringBytes, const std::string& what) {
                PngInflater used = PngInflater::none;
                bool pipelined = false;
                std::unique_ptr<Texture> image =
                    decodePngFast(file.data(), file.size(), pipelinedWithRing(ringBytes), &used, &pipelined);
                EXPECT_EQ(used, PngInflater::isal) << what;
                EXPECT_TRUE(pipelined) << what;
                return image;
            });
    }
}

// Damage found by the inflating thread (midway, at the end, in the trailer, which it hands over)
// or by this one (a chunk's CRC, checked while the thread runs; the Adler-32): declined on that
// path as on one thread, with the image data in chunks of a few sizes (the zlib header and the
// trailer split across chunks too).
TEST(PngPipelinedDecode, DamageAnywhereIsDeclinedAsOnOneThread) {
    const Bytes original = photoLikeFile({2, 8, false}, 301, 211);
    const Bytes stream = imageDataOf(original);
    std::vector<std::pair<std::string, Bytes>> streams;
    for (size_t at : {stream.size() / 3, stream.size() * 3 / 4, stream.size() - 40}) {
        Bytes damaged = stream;
        damaged[at] ^= 0x24;
        streams.push_back({"damaged at byte " + std::to_string(at), damaged});
    }
    streams.push_back({"the trailer cut short", Bytes(stream.begin(), stream.end() - 2)});
    streams.push_back({"the trailer missing", Bytes(stream.begin(), stream.end() - 4)});
    streams.push_back({"cut inside the data", Bytes(stream.begin(), stream.begin() + long(stream.size() / 2))});
    for (size_t extra : {1, 3, 5}) {
        Bytes trailing = stream;
        trailing.insert(trailing.end(), extra, 7);
        streams.push_back({std::to_string(extra) + " bytes after the stream", trailing});
    }
    for (size_t at : {1, 4}) {
        Bytes badAdler = stream;
        badAdler[badAdler.size() - at] ^= 0x40;
        streams.push_back({"a wrong Adler-32 byte " + std::to_string(at) + " from the end", badAdler});
    }

    // Chunks of 8 KiB; of 5 and 777 bytes; and of 1 and 2 bytes (the header), the data, and the
    // last two bytes one by one (the trailer in three chunks).
    auto chunkSizes = [](int split, size_t streamBytes) {
        return split == 0 ? std::vector<size_t>{8192}
               : split == 1 ? std::vector<size_t>{5, 777}
                            : std::vector<size_t>{1, 2, streamBytes - 5, 1};
    };
    for (int split = 0; split < 3; ++split) {
        const std::vector<size_t> chunks = chunkSizes(split, stream.size());
        const std::string splitName = ", chunks split " + std::to_string(split);
        std::vector<std::pair<std::string, Bytes>> cases;
        for (const auto& s : streams)
            cases.push_back({s.first + splitName, withImageData(original, s.second, chunkSizes(split, s.second.size()))});
        for (size_t chunk : {size_t(0), size_t(3)}) {
            Bytes badCrc = withImageData(original, stream, chunks);
            size_t seen = 0;
            for (const pngtest::Chunk& c : pngtest::chunksOf(badCrc))
                if (c.type == "IDAT" && seen++ == chunk) badCrc[c.offset + 12 + c.length - 1] ^= 1;
            cases.push_back({"a wrong CRC in IDAT chunk " + std::to_string(chunk) + splitName, badCrc});
        }
        for (size_t ringBytes : {size_t(0), size_t(4000)}) { // slots of whole groups, and of less than one
            const Bytes control = withImageData(original, stream, chunks);
            bool pipelined = false;
            ASSERT_NE(decodePngFast(control.data(), control.size(), pipelinedWithRing(ringBytes), nullptr, &pipelined),
                      nullptr)
                << splitName;
            ASSERT_TRUE(pipelined);
            for (const auto& c : cases) {
                const std::string what = c.first + ", ring of " + std::to_string(ringBytes);
                pipelined = false;
                EXPECT_EQ(decodePngFast(c.second.data(), c.second.size(), pipelinedWithRing(ringBytes), nullptr,
                                        &pipelined),
                          nullptr)
                    << what;
                EXPECT_TRUE(pipelined) << what;
                PngFastOptions oneThread = pipelinedWithRing(ringBytes);
                oneThread.pipeline = PngFastOptions::Pipeline::never;
                EXPECT_EQ(decodePngFast(c.second.data(), c.second.size(), oneThread, nullptr, &pipelined), nullptr)
                    << what;
                EXPECT_FALSE(pipelined) << what;
            }
        }
    }
}

// By size: 16 MiB of filtered rows or more take the thread (given more than one processor), fewer
// stay on one; both give the image inflated whole.
TEST(PngPipelinedDecode, LargeImagesTakeTheThreadBySize) {
    const bool processors = std::thread::hardware_concurrency() > 1;
    for (uint32_t height : {1365u, 1366u}) { // 16 MiB is 1365.3 rows of 1 + 4096 * 3 bytes
        std::vector<uint16_t> samples(size_t(4096) * height * 3);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t((i / 3 / 4096 + i % 7) & 0xff);
        const Bytes file = pngtest::encode({2, 8, false}, 4096, height, samples);
        PngFastOptions streamed;
        streamed.choice = PngFastOptions::Choice::streamed;
        PngInflater used = PngInflater::none;
        bool pipelined = !processors;
        const std::unique_ptr<Texture> image = decodePngFast(file.data(), file.size(), streamed, &used, &pipelined);
        ASSERT_NE(image, nullptr) << height;
        EXPECT_EQ(used, PngInflater::isal) << height;
        EXPECT_EQ(pipelined, processors && height == 1366u) << height;
        const std::unique_ptr<Texture> whole =
            decodePngFast(file.data(), file.size(), {PngFastOptions::Choice::whole, 0}, &used, &pipelined);
        ASSERT_NE(whole, nullptr) << height;
        EXPECT_FALSE(pipelined) << height;
        EXPECT_TRUE(std::equal(whole->getData(), whole->getData() + samples.size(), image->getData())) << height;
    }
}

} // namespace
