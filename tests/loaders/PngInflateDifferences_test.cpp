// Image data that libdeflate or ISA-L reads and zlib refuses (base/KnownInflateDifferences.h), in
// a PNG: a closed kind gets libpng's refusal and message from decode() too, a listed kind decodes
// on the fast path where libpng refuses it, and the sound streams they come from decode on the
// fast path as libpng decodes them. Small files go to libdeflate, photo-like ones to ISA-L.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "PngDifferential.h"
#include "base/DeflateBlockHeader.h"
#include "base/KnownInflateDifferences.h"
#include "support/InflateDifferenceCases.h"
#include "support/ZlibRefusal.h"

namespace {

const uint8_t* bytesOf(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

TEST(PngInflateDifferences, ClosedKindsAreRefusedAsLibpngRefusesThemListedOnesDecode) {
    int fastControls = 0;
    for (const testsupport::InflateDifferenceCase& c : testsupport::inflateDifferenceCases()) {
        if (c.outputBytes < 2) continue; // no pixel
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> imageData = testsupport::zlibStreamOf(c);
        const std::vector<uint8_t> file = testsupport::pngOf(c);
        const pngdiff::Outcome usual = pngdiff::decodeCapturing(file, false);
        const pngdiff::Outcome reference = pngdiff::decodeCapturing(file, true);
        if (c.zlibReadsIt || c.closed()) {
            pngdiff::expectSameDecoding(file, c.name);
            EXPECT_EQ(reference.decoded, c.zlibReadsIt);
        }
        if (c.zlibReadsIt) {
            // A first block with an incomplete code is inflated by zlib, still on the fast path.
            const bool fast = pngdiff::takesFastPath(file);
            EXPECT_TRUE(fast);
            fastControls += fast;
            continue;
        }
        const std::string refusal = testsupport::zlibRefusal(imageData.data(), imageData.size(), MAX_WBITS);
        EXPECT_EQ(refusal, zlibMessageFor(c.kind));
        EXPECT_EQ(reference.printed, "libpng error: IDAT: " + refusal + "\n");
        const DeflateWalk walk = walkDeflateAsLibdeflate(imageData.data() + 2, imageData.size() - 6);
        if (c.closed()) {
            EXPECT_FALSE(pngdiff::takesFastPath(file));
            EXPECT_FALSE(inflateDifferencesAreListed(walk, refusal.c_str()));
            continue;
        }
        // A listed difference: the fast path serves libdeflate's reading.
        EXPECT_TRUE(inflateDifferencesAreListed(walk, refusal.c_str()));
        EXPECT_TRUE(usual.decoded);
        EXPECT_EQ(usual.pixels, std::vector<uint8_t>(c.outputBytes - 1, 0));
        EXPECT_EQ(usual.printed, "");
    }
    EXPECT_EQ(fastControls, 10);
}

// Every kind in a photo-like file, which the fast path streams through ISA-L unless the first
// block sends it to zlib: ISA-L's kinds in a later block decode (listed, the walk as ISA-L names
// them), in the first block zlib refuses them as libpng does; every other kind is refused by ISA-L
// and so decoded or refused by libpng; the sound blocks decode on the fast path.
TEST(PngInflateDifferences, PhotoLikeFilesOnTheIsalPathAreListedOrDecodedAsLibpngDecodesThem) {
    int listed = 0, controls = 0, isalRuns = 0;
    std::vector<testsupport::InflateDifferenceKind> kinds = testsupport::libdeflateDifferenceKinds();
    for (const testsupport::InflateDifferenceKind& kind : testsupport::isalDifferenceKinds()) kinds.push_back(kind);
    for (const testsupport::InflateDifferenceKind& kind : kinds) {
        for (bool first : {true, false}) {
            SCOPED_TRACE(kind.name + (first ? ", first block" : ", later block"));
            const testsupport::PhotoImageData data = testsupport::photoImageData(kind.block, kind.zeros, kind.zeros, first);
            const std::vector<uint8_t> imageData = testsupport::zlibStreamOf(data.deflate, data.filtered);
            const std::vector<uint8_t> file = testsupport::photoPngOf(imageData);
            PngInflater used = PngInflater::none;
            const bool fast = decodePngFast(file.data(), file.size(), {}, &used) != nullptr;
            const bool toIsal = deflateFirstBlockReadsAsZlib(bytesOf(data.deflate), data.deflate.size());
            EXPECT_EQ(used, toIsal ? PngInflater::isal : PngInflater::zlib);
            isalRuns += used == PngInflater::isal;
            bool isalKind = false;
            for (const KnownInflateDifference& known : kKnownInflateDifferences)
                isalKind = isalKind || (known.kind == kind.kind && known.inflater == Inflater::isal);
            if (kind.zlibReadsIt || !isalKind || first) {
                pngdiff::expectSameDecoding(file, kind.name);
                EXPECT_EQ(fast, kind.zlibReadsIt);
                controls += kind.zlibReadsIt && fast;
                continue;
            }
            const std::string refusal = testsupport::zlibRefusal(imageData.data(), imageData.size(), MAX_WBITS);
            const DeflateWalk walk = walkDeflate(Inflater::isal, bytesOf(data.deflate), data.deflate.size());
            EXPECT_TRUE(inflateDifferencesAreListed(walk, refusal.c_str()));
            EXPECT_EQ(walk.differences.front().kind, kind.kind);
            const pngdiff::Outcome usual = pngdiff::decodeCapturing(file, false);
            const pngdiff::Outcome reference = pngdiff::decodeCapturing(file, true);
            EXPECT_EQ(reference.printed, "libpng error: IDAT: " + refusal + "\n");
            EXPECT_TRUE(fast);
            EXPECT_TRUE(usual.decoded);
            EXPECT_EQ(usual.printed, "");
            EXPECT_TRUE(usual.pixels == testsupport::photoPixelsOf(data));
            listed += fast && usual.decoded;
        }
    }
    EXPECT_EQ(listed, 7);
    EXPECT_EQ(controls, 10);
    EXPECT_GT(isalRuns, 30);
}

// The zlib stream around a photo-like file's image data, sound and damaged, judged as libpng judges
// it: ISA-L serves the sound one; a window above 32 KiB or smaller than the output, a wrong
// Adler-32, a missing trailer and data after the stream never reach an image that libpng refuses.
TEST(PngInflateDifferences, PhotoLikeStreamsAreJudgedAsLibpngJudgesThem) {
    // Zeros at the end, the last 1024 of them a match 1024 bytes back: beyond a 256-byte window.
    const testsupport::InflateDifferenceBlock farMatch = [](testsupport::DeflateWriter& w, bool final) {
        w.fixedBlock(final);
        for (int i = 0; i < 3; ++i) w.match(285, 0, 0, 19, 255, 8);
        w.match(284, 23, 5, 19, 255, 8);
        w.endOfBlock();
    };
    const testsupport::PhotoImageData data = testsupport::photoImageData(farMatch, 1024, 2048, false);
    const std::vector<uint8_t> sound = testsupport::zlibStreamOf(data.deflate, data.filtered);
    auto withHeader = [&](uint8_t method) { return testsupport::withZlibHeader(sound, method); };
    std::vector<uint8_t> badAdler = sound, trailing = sound, doubled = sound;
    badAdler.back() ^= 1;
    trailing.push_back(0);
    doubled.insert(doubled.end(), sound.begin(), sound.end());
    const struct {
        std::string name;
        std::vector<uint8_t> stream;
    } rows[] = {
        {"sound", sound},
        {"window of 64 KiB", withHeader(0x88)},
        {"window of 256 bytes", withHeader(0x08)},
        {"Adler-32 wrong", badAdler},
        {"trailer missing", std::vector<uint8_t>(sound.begin(), sound.end() - 4)},
        {"a byte after the trailer", trailing},
        {"two streams one after the other", doubled},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> file = testsupport::photoPngOf(row.stream);
        pngdiff::expectSameDecoding(file, row.name);
        PngInflater used = PngInflater::none;
        const bool fast = decodePngFast(file.data(), file.size(), {}, &used) != nullptr;
        if (row.name == "sound") {
            EXPECT_TRUE(fast);
            EXPECT_EQ(used, PngInflater::isal);
            EXPECT_TRUE(pngdiff::decodeCapturing(file, true).pixels == testsupport::photoPixelsOf(data));
        }
    }
}

} // namespace
