#pragma once
// Files for the streamed PNG decode's tests: photo-like ones (they stream by their ratio), and the
// same image data given anew in chunks of other sizes or damaged.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PngDifferential.h"
#include "support/PngTestCodec.h"

namespace pngstream {

using Bytes = std::vector<uint8_t>;

// A gradient under heavy noise, so that the stream compresses as little as a photo's (or less).
inline Bytes photoLikeFile(const pngtest::Format& format, uint32_t width, uint32_t height) {
    std::mt19937 random(width * 31 + height + uint32_t(format.colorType) * 7 + uint32_t(format.bitDepth));
    const int channels = pngtest::channelsOf(format.colorType);
    const uint32_t top = (1u << format.bitDepth) - 1;
    std::vector<uint16_t> samples(size_t(width) * height * channels);
    size_t i = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const uint32_t gradient = (x + y + uint32_t(c) * 40) * top / (width + height + 120);
                samples[i++] = uint16_t(std::min<uint32_t>(top, gradient + random() % (top / 4 + 2)));
            }
    pngtest::Extras extras;
    if (format.colorType == 3)
        for (uint32_t k = 0; k <= top; ++k) extras.palette.push_back({uint8_t(k * 255 / top), uint8_t(k), uint8_t(255 - k)});
    return pngtest::encode(format, width, height, samples, extras);
}

// The image data joined, then given anew in chunks of the sizes asked for (the last size repeats),
// the rest of the file kept.
inline Bytes withImageData(const Bytes& file, const Bytes& stream, const std::vector<size_t>& chunkSizes) {
    Bytes before, after;
    bool seen = false;
    for (const pngtest::Chunk& chunk : pngtest::chunksOf(file)) {
        const Bytes whole(file.begin() + long(chunk.offset), file.begin() + long(chunk.offset + 12 + chunk.length));
        if (chunk.type == "IDAT") seen = true;
        else (seen ? after : before).insert((seen ? after : before).end(), whole.begin(), whole.end());
    }
    Bytes out = pngtest::signature();
    out.insert(out.end(), before.begin(), before.end());
    size_t at = 0;
    for (size_t k = 0; at < stream.size(); ++k) {
        const size_t size = std::min(chunkSizes[std::min(k, chunkSizes.size() - 1)], stream.size() - at);
        const Bytes chunk = pngtest::makeChunk("IDAT", Bytes(stream.begin() + long(at), stream.begin() + long(at + size)));
        out.insert(out.end(), chunk.begin(), chunk.end());
        at += size;
    }
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

inline Bytes imageDataOf(const Bytes& file) {
    Bytes stream;
    for (const pngtest::Chunk& chunk : pngtest::chunksOf(file))
        if (chunk.type == "IDAT")
            stream.insert(stream.end(), file.begin() + long(chunk.offset + 8),
                          file.begin() + long(chunk.offset + 8 + chunk.length));
    return stream;
}

// A photo-like file of the format, and the same with its image data in chunks of 1, 2, 3, 1001
// and 4099 bytes (the zlib header split): for each of the two and each ring size, the decode
// decode(file, ringBytes, what) gives must be the libpng path's image.
template <typename Decode>
void expectEveryRingAndSplitDecodesAsLibpng(const char* name, const pngtest::Format& format,
                                            std::initializer_list<size_t> ringSizes, Decode decode) {
    const Bytes original = photoLikeFile(format, 203, 61);
    const Bytes rechunked = withImageData(original, imageDataOf(original), {1, 2, 3, 1001, 4099});
    const pngdiff::Outcome reference = pngdiff::decodeCapturing(original, true);
    ASSERT_TRUE(reference.decoded) << name;
    for (const Bytes* file : {&original, &rechunked}) {
        for (size_t ringBytes : ringSizes) {
            const std::string what =
                std::string(name) + ", ring of " + std::to_string(ringBytes) + (file == &rechunked ? ", small chunks" : "");
            const std::unique_ptr<Texture> image = decode(*file, ringBytes, what);
            ASSERT_NE(image, nullptr) << what;
            EXPECT_TRUE(std::equal(reference.pixels.begin(), reference.pixels.end(), image->getData())) << what;
        }
    }
}

} // namespace pngstream
