// The walk that classifies what libdeflate reads and zlib refuses, and the first-block check that
// closes the header-level kinds: every byte-built kind classified as zlib's own message says, the
// closed ones caught by the check, and streams from zlib's encoder walked through untouched.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "base/DeflateBlockHeader.h"
#include "base/KnownInflateDifferences.h"
#include "support/InflateDifferenceCases.h"
#include "support/ZlibRefusal.h"

namespace {

const uint8_t* bytesOf(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// Raw deflate data from zlib's encoder.
std::vector<uint8_t> zlibDeflated(std::string content, int level, int windowBits, int strategy) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -windowBits, 8, strategy), Z_OK);
    std::vector<uint8_t> out(deflateBound(&stream, uLong(content.size())));
    stream.next_in = reinterpret_cast<Bytef*>(content.data());
    stream.avail_in = uInt(content.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(KnownInflateDifferences, EveryKindIsClassifiedAsZlibRefusesIt) {
    int closed = 0, listed = 0, controls = 0;
    for (const testsupport::InflateDifferenceCase& c : testsupport::inflateDifferenceCases()) {
        SCOPED_TRACE(c.name);
        const DeflateWalk walk = walkDeflateAsLibdeflate(bytesOf(c.stream), c.stream.size());
        const std::string refusal = testsupport::zlibRefusal(bytesOf(c.stream), c.stream.size(), -MAX_WBITS);
        EXPECT_TRUE(walk.libdeflateReadsIt);
        EXPECT_EQ(walk.outputBytes, c.outputBytes);
        EXPECT_EQ(walk.inputBytes, c.stream.size());
        const bool checkPasses = deflateFirstBlockReadsAsZlib(bytesOf(c.stream), c.stream.size());
        if (c.zlibReadsIt) {
            ++controls;
            EXPECT_EQ(refusal, "");
            EXPECT_TRUE(walk.differences.empty());
            continue;
        }
        EXPECT_EQ(refusal, zlibMessageFor(c.kind));
        ASSERT_FALSE(walk.differences.empty());
        EXPECT_EQ(walk.differences.front().kind, c.kind);
        EXPECT_EQ(walk.differences.front().block, c.firstBlock ? 0u : 1u);
        EXPECT_EQ(inflateDifferencesAreListed(walk, refusal.c_str()), !c.closed());
        // A closed kind never reaches libdeflate; the check passes every later block, and a
        // first block that holds only a listed kind.
        EXPECT_EQ(checkPasses, !c.closed());
        (c.closed() ? closed : listed)++;
    }
    EXPECT_EQ(controls, 10);
    EXPECT_EQ(closed, 9);
    EXPECT_EQ(listed, 19);
}

// What zlib's encoder writes with every strategy: no difference, and the first block passes.
TEST(KnownInflateDifferences, ZlibStreamsWalkThroughWithoutDifferences) {
    std::string content;
    for (int i = 0; i < 300000; ++i) content.push_back(char((i * 7 + (i >> 9) + (i % 13 == 0 ? i >> 3 : 0)) % 251));
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
        for (int level : {0, 1, 6, 9}) {
            SCOPED_TRACE("strategy " + std::to_string(strategy) + " level " + std::to_string(level));
            const std::vector<uint8_t> out = zlibDeflated(content, level, MAX_WBITS, strategy);
            const DeflateWalk walk = walkDeflateAsLibdeflate(out.data(), out.size());
            EXPECT_TRUE(walk.libdeflateReadsIt);
            EXPECT_TRUE(walk.differences.empty());
            EXPECT_EQ(walk.outputBytes, content.size());
            EXPECT_EQ(walk.inputBytes, out.size());
            EXPECT_TRUE(deflateFirstBlockReadsAsZlib(out.data(), out.size()));
        }
    }
}

// Cut short anywhere, a stream is refused by the walk (as libdeflate refuses it).
TEST(KnownInflateDifferences, StreamsCutShortAreNotReadThrough) {
    for (const testsupport::InflateDifferenceCase& c : testsupport::inflateDifferenceCases()) {
        for (size_t size : {size_t(0), size_t(1), c.stream.size() / 2, c.stream.size() - 1}) {
            EXPECT_FALSE(walkDeflateAsLibdeflate(bytesOf(c.stream), size).libdeflateReadsIt) << c.name << " " << size;
            deflateFirstBlockReadsAsZlib(bytesOf(c.stream), size);
        }
    }
}

// The walk's farthest distance: zlib's encoder with a small window stays inside it (noise, each
// piece repeated just inside the window), and a match one row back is found.
TEST(KnownInflateDifferences, TheWalkFindsTheFarthestDistance) {
    for (int windowBits : {9, 12, 15}) {
        SCOPED_TRACE(windowBits);
        std::string content;
        uint32_t noise = 1;
        while (content.size() < 100000) {
            std::string piece((size_t(1) << windowBits) - 270, '\0');
            for (char& c : piece) c = char((noise = noise * 1103515245u + 12345u) >> 24);
            content += piece + piece;
        }
        const std::vector<uint8_t> out = zlibDeflated(content, 9, windowBits, Z_DEFAULT_STRATEGY);
        const DeflateWalk walk = walkDeflateAsLibdeflate(out.data(), out.size());
        EXPECT_GT(walk.farthestDistance, (size_t(1) << windowBits) - 300);
        EXPECT_LE(walk.farthestDistance, size_t(1) << windowBits);
    }
    testsupport::FixedDeflateWriter w;
    for (int i = 0; i < 1024; ++i) w.literal(uint32_t(i % 7));
    w.match(285, 0, 0, 19, 255, 8); // 258 bytes from 1024 back
    const std::string far = w.finish();
    EXPECT_EQ(walkDeflate(Inflater::isal, bytesOf(far), far.size()).farthestDistance, 1024u);
}

} // namespace
