// Byte-built DDS files with header fields overwritten at random (fixed seed) and cut at random
// lengths: load and loadCubeMap either refuse them or make images within the limits, and the
// sanitizer build sees no access outside a buffer.

#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "loaders/DdsLoader.h"
#include "support/DdsTestFile.h"

using namespace ddstest;

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> seedFiles() {
    Header cubeDxt = compressedHeader(kDxt1, 8, 8, 32, 4);
    cubeDxt.caps = kCapsCube;
    cubeDxt.caps2 = 0x200 | kCaps2AllFaces;
    Header cubeBgra =
        uncompressedHeader(3, 3, 32, kPfRgb | kPfAlphaPixels, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    cubeBgra.caps = kCapsCube;
    cubeBgra.caps2 = 0x200 | kCaps2AllFaces;
    return {
        ddsBytes(compressedHeader(kDxt5, 16, 8, 128, 5), patternBytes(200)),
        ddsBytes(uncompressedHeader(5, 4, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0), patternBytes(80)),
        ddsBytes(uncompressedHeader(7, 3, 16, kPfRgb, 0xF800, 0x07E0, 0x1F, 0), patternBytes(48)),
        ddsBytes(uncompressedHeader(6, 2, 8, kPfAlpha, 0, 0, 0, 0xFF), patternBytes(16)),
        ddsBytes(cubeDxt, patternBytes(6 * 56)),
        ddsBytes(cubeBgra, patternBytes(6 * 36)),
    };
}

// The fields that steer the reader: flags, sizes, pitch, depth, levels, pixel format, caps.
const size_t kFieldOffsets[] = {8, 12, 16, 20, 24, 28, 80, 84, 88, 92, 96, 100, 104, 108, 112};

uint32_t interestingValue(std::mt19937& random) {
    const uint32_t values[] = {0,           1,           2,           3,     4,
                               7,           8,           16,          24,    32,
                               0xFF,        0xFFFF,      65535,       65536, 0x7FFFFFFF,
                               0x80000000u, 0xFFFFFFFFu, 0xFF000000u, 0x200, 0xFE00};
    if (random() % 3 == 0) return random();
    return values[random() % (sizeof(values) / sizeof(values[0]))];
}

void expectSane(const Texture* image) {
    if (image == nullptr) return;
    EXPECT_NE(image->getData(), nullptr);
    EXPECT_GE(image->getWidth(), 1);
    EXPECT_LE(image->getWidth(), 65535);
    EXPECT_GE(image->getHeight(), 1);
    EXPECT_LE(image->getHeight(), 65535);
}

TEST(DdsMutation, MutatedHeadersAreRefusedOrDecodedSafely) {
    std::mt19937 random(20261222);
    const std::vector<Bytes> seeds = seedFiles();
    DdsLoader loader;
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes = seeds[random() % seeds.size()];
        const int changes = 1 + int(random() % 3);
        for (int i = 0; i < changes; ++i)
            put32(bytes, kFieldOffsets[random() % (sizeof(kFieldOffsets) / sizeof(size_t))],
                  interestingValue(random));
        if (random() % 4 == 0) bytes.resize(random() % (bytes.size() + 1));
        auto file = fileData(bytes);
        std::unique_ptr<Texture> image(loader.load(file.get()));
        expectSane(image.get());
        if (image) ++accepted;
        Texture* faces[6] = {};
        if (loader.loadCubeMap(file.get(), faces)) {
            for (Texture* face : faces) {
                expectSane(face);
                delete face;
            }
        }
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "round " << round;
            break;
        }
    }
    // The mutations must leave readable files too, or the decoders are not exercised.
    EXPECT_GT(accepted, 0);
}

} // namespace
