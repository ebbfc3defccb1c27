// Small files built to cost much: each announces a huge image (or archive member) that its few
// bytes can still describe, and each is read in a child process within the small-file budget
// of HostileInput.h: in plain builds at most 300 MB resident and 2 s of CPU time.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <zlib.h>

#include "HostileInput.h"
#include "support/BmpFixture.h"
#include "support/JpegTestCodec.h"
#include "support/PngTestCodec.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using hostile::Entry;

// A real arithmetic-coded 16x16 file announcing width x height.
Bytes arithmeticJpeg(uint16_t width, uint16_t height, int components, bool progressive) {
    return jpegtest::tinyFileAnnouncing(width, height, components, progressive, true);
}

JpegScan greyScan(int first, int last, int high, int low) {
    JpegScan scan;
    scan.spectralStart = first;
    scan.spectralEnd = last;
    scan.successiveHigh = high;
    scan.successiveLow = low;
    return scan;
}

// A grey progressive file of 499 scans, one below the scan limit: the DC scan, then each AC
// coefficient alone at 1/128 precision refined bit by bit (the last one at 1/2). Its scans
// carry next to no data, but each one passes over the whole coefficient buffer.
Bytes manyScanJpeg(uint16_t width, uint16_t height) {
    jpegtest::EncodeOptions options;
    options.quality = 10;
    options.arithmetic = true;
    options.scans.push_back(greyScan(0, 0, 0, 0));
    for (int k = 1; k <= 62; ++k) {
        options.scans.push_back(greyScan(k, k, 0, 7));
        for (int bit = 7; bit >= 1; --bit) options.scans.push_back(greyScan(k, k, bit, bit - 1));
    }
    options.scans.push_back(greyScan(63, 63, 0, 1));
    options.scans.push_back(greyScan(63, 63, 1, 0));
    std::vector<uint8_t> pixels(16 * 16, 0x80);
    return jpegtest::withFrameSize(jpegtest::encode(pixels.data(), 16, 16, 1, options), width, height);
}

// A 1-bit palette image whose rows are all zero, deflated at zlib's best ratio.
Bytes zeroRowPalettePng(uint32_t size) {
    const size_t rowBytes = 1 + (size + 7) / 8; // filter byte, then the packed indices
    const std::vector<uint8_t> rows(rowBytes * size, 0);
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 9) != Z_OK) return {};
    packed.resize(packedSize);
    Bytes file = pngtest::signature();
    for (const Bytes& chunk : {pngtest::makeChunk("IHDR", pngtest::ihdrData(size, size, 1, PNG_COLOR_TYPE_PALETTE)),
                               pngtest::makeChunk("PLTE", {0, 0, 0, 255, 255, 255}),
                               pngtest::makeChunk("IDAT", packed), pngtest::makeChunk("IEND", {})})
        file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

// An RLE8 picture of width x height whose every row is one pixel long (a run, an end of line).
Bytes oneRunPerRowBmp(int32_t width, int32_t height) {
    fixture::BmpFile file;
    file.width = width;
    file.height = height;
    file.bitsPerPixel = 8;
    file.compression = 1;
    file.palette = {0xFF0000, 0x00FF00};
    for (int32_t row = 0; row < height; ++row) file.pixels.insert(file.pixels.end(), {1, 1, 0, 0});
    file.pixels.insert(file.pixels.end(), {0, 1});
    return file.bytes();
}

// One deflated member of zeros, as large as deflate's best ratio lets a small file hold.
Bytes zeroMemberZip(size_t memberBytes) {
    zipfixture::Member member = zipfixture::deflated("zeros.bin", std::string(memberBytes, '\0'));
    const std::string archive = zipfixture::zipOf({member});
    return Bytes(archive.begin(), archive.end());
}

struct Bomb {
    const char* name;
    const char* extension;
    Entry entry;
    Bytes (*make)();
};

void PrintTo(const Bomb& bomb, std::ostream* out) { *out << bomb.name; }

const Bomb kBombs[] = {
    {"JpegArithmetic16384Square", "jpg", Entry::Jpeg, [] { return arithmeticJpeg(16384, 16384, 3, false); }},
    {"JpegArithmeticGrey18000Square", "jpg", Entry::Jpeg, [] { return arithmeticJpeg(18000, 18000, 1, false); }},
    {"JpegArithmeticProgressive16384Square", "jpg", Entry::Jpeg, [] { return arithmeticJpeg(16384, 16384, 3, true); }},
    {"JpegArithmeticProgressiveGrey18000Square", "jpg", Entry::Jpeg,
     [] { return arithmeticJpeg(18000, 18000, 1, true); }},
    {"JpegArithmetic499ScansGrey16384Square", "jpg", Entry::Jpeg, [] { return manyScanJpeg(16384, 16384); }},
    {"PngPalette1BitZeroRows16000Square", "png", Entry::Png, [] { return zeroRowPalettePng(16000); }},
    {"BmpRle8OneRunPerRow16384By16000", "bmp", Entry::Bmp, [] { return oneRunPerRowBmp(16384, 16000); }},
    {"ZipDeflatedZeros60MB", "zip", Entry::Zip, [] { return zeroMemberZip(60u << 20); }},
};

class SmallFileBombs : public testing::TestWithParam<Bomb> {};

TEST_P(SmallFileBombs, StayWithinTheSmallFileBudget) {
    const Bomb& bomb = GetParam();
    const Bytes bytes = bomb.make();
    ASSERT_FALSE(bytes.empty());
    ASSERT_LE(bytes.size(), hostile::kSmallFileBytes);
    testsupport::TempDir dir;
    const std::string path = dir.file(std::string("bomb.") + bomb.extension);
    ASSERT_TRUE(testsupport::writeFile(path, bytes.data(), bytes.size()));
    const childrun::Figures figures = hostile::check(bomb.name, bomb.entry, path);
    // For the record: what each bomb costs now.
    if (figures.finished) std::printf("%s: %s\n", bomb.name, hostile::describe(figures).c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, SmallFileBombs, testing::ValuesIn(kBombs),
                         [](const testing::TestParamInfo<Bomb>& info) { return std::string(info.param.name); });

} // namespace
