// The streaming ISA-L inflater: any split of the output into pieces gives the stream's bytes,
// with matches reaching back across pieces (it keeps the history itself: each piece goes to a
// buffer scribbled over before the call), and the end is judged whole: final block, Adler-32,
// no input left, no byte more.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "loaders/internal/PngStreamInflater.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Random blocks, each repeated about 30 KiB later with a few bytes changed: matches near the
// window's far end, so that many reach back across any split of the output.
Bytes farMatches(size_t bytes) {
    std::mt19937 random(20);
    Bytes data;
    while (data.size() < bytes) {
        Bytes block(30000);
        for (uint8_t& byte : block) byte = uint8_t(random() % 16);
        data.insert(data.end(), block.begin(), block.end());
        for (size_t i = 0; i < block.size(); i += 997) block[i] ^= 1;
        data.insert(data.end(), block.begin(), block.end());
    }
    data.resize(bytes);
    return data;
}

Bytes deflated(const Bytes& data, int flush = Z_FINISH) {
    z_stream stream{};
    deflateInit(&stream, 9);
    Bytes out(deflateBound(&stream, uLong(data.size())) + 64);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, flush);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The output in pieces of the given size, each inflated into the same scratch buffer.
bool inflatesInPieces(const Bytes& stream, const Bytes& expected, size_t piece) {
    PngStreamInflater inflater(stream.data(), stream.size());
    Bytes scratch(piece);
    for (size_t at = 0; at < expected.size(); at += piece) {
        const size_t bytes = std::min(piece, expected.size() - at);
        std::memset(scratch.data(), 0xa5, scratch.size());
        if (!inflater.inflateNext(scratch.data(), bytes)) return false;
        if (std::memcmp(scratch.data(), expected.data() + at, bytes) != 0) return false;
    }
    return inflater.endedCleanly();
}

TEST(PngStreamInflater, AnySplitGivesTheStreamsBytes) {
    const Bytes data = farMatches(400000);
    const Bytes stream = deflated(data);
    for (size_t piece : {size_t(1), size_t(7), size_t(4093), size_t(32768), size_t(65537), data.size()})
        EXPECT_TRUE(inflatesInPieces(stream, data, piece)) << "pieces of " << piece;
}

// The stream itself in pieces (as a PNG file's image data chunks hold it): a first piece of one
// byte, an empty one, pieces of 8 KiB, the trailer a byte a piece, and a byte more after the
// trailer in a piece of its own.
TEST(PngStreamInflater, TheStreamMayComeInPieces) {
    const Bytes data = farMatches(300000);
    const Bytes stream = deflated(data);
    const uint8_t extra = 0;
    for (bool trailing : {false, true}) {
        std::vector<PngStreamInflater::Piece> pieces = {{stream.data(), 1}, {stream.data() + 1, 0}};
        for (size_t at = 1; at < stream.size() - 4; at += 8192)
            pieces.push_back({stream.data() + at, std::min<size_t>(8192, stream.size() - 4 - at)});
        for (size_t at = stream.size() - 4; at < stream.size(); ++at) pieces.push_back({stream.data() + at, 1});
        if (trailing) pieces.push_back({&extra, 1});
        PngStreamInflater inflater(pieces);
        Bytes out(data.size());
        EXPECT_TRUE(inflater.inflateNext(out.data(), 12345));
        EXPECT_TRUE(inflater.inflateNext(out.data() + 12345, out.size() - 12345));
        EXPECT_EQ(out, data);
        EXPECT_EQ(inflater.endedCleanly(), !trailing) << (trailing ? "a byte after the trailer" : "the control");
    }
}

// Left to the caller, the checks are the caller's: the header is skipped (here split across
// pieces), and the end gives the trailer's value from wherever it lies (ISA-L's bit buffer, its
// input, pieces not yet fed), exactly four bytes of it and nothing after.
TEST(PngStreamInflater, TheCallerMayTakeTheChecks) {
    const Bytes data = farMatches(300000);
    const Bytes stream = deflated(data);
    const uint32_t expected = uint32_t(stream[stream.size() - 4]) << 24 | uint32_t(stream[stream.size() - 3]) << 16 |
                              uint32_t(stream[stream.size() - 2]) << 8 | stream[stream.size() - 1];
    const uint8_t extra = 0;
    struct Case {
        const char* what;
        size_t trailerBytes; // of the stream's four
        bool trailing;       // a byte after them
        bool onePiece;
    };
    const Case cases[] = {{"the control, in pieces", 4, false, false}, {"the control, whole", 4, false, true},
                          {"a byte after the trailer", 4, true, false}, {"a byte after, whole", 4, true, true},
                          {"the trailer cut short", 3, false, false},   {"no trailer", 0, false, true}};
    for (const Case& c : cases) {
        const size_t end = stream.size() - 4 + c.trailerBytes;
        Bytes whole(stream.begin(), stream.begin() + long(end));
        if (c.trailing) whole.push_back(extra);
        std::vector<PngStreamInflater::Piece> pieces;
        if (c.onePiece) {
            pieces.push_back({whole.data(), whole.size()});
        } else {
            pieces = {{whole.data(), 1}, {whole.data() + 1, 0}, {whole.data() + 1, 2}};
            for (size_t at = 3; at < stream.size() - 4; at += 8192)
                pieces.push_back({whole.data() + at, std::min<size_t>(8192, stream.size() - 4 - at)});
            for (size_t at = stream.size() - 4; at < whole.size(); ++at) pieces.push_back({whole.data() + at, 1});
        }
        PngStreamInflater inflater(pieces, PngStreamInflater::Checks::byCaller);
        Bytes out(data.size());
        EXPECT_TRUE(inflater.inflateNext(out.data(), out.size())) << c.what;
        EXPECT_EQ(out, data) << c.what;
        uint32_t trailer = 0;
        const bool clean = c.trailerBytes == 4 && !c.trailing;
        EXPECT_EQ(inflater.endedCleanly(&trailer), clean) << c.what;
        if (clean) {
            EXPECT_EQ(trailer, expected) << c.what;
        }
    }
}

// What the end of a stream may hold that must fail the inflate or its end.
TEST(PngStreamInflater, AStreamThatDoesNotEndCleanlyFails) {
    const Bytes data = farMatches(200000);
    const Bytes whole = deflated(data);
    struct Case {
        std::string what;
        Bytes stream;
        size_t asked;
    };
    Bytes badAdler = whole, trailing = whole, damaged = whole, noFinalBlock = deflated(data, Z_SYNC_FLUSH);
    badAdler.back() ^= 1;
    trailing.push_back(0);
    damaged[damaged.size() / 2] ^= 0x10;
    const uLong adler = adler32(1, data.data(), uInt(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8) noFinalBlock.push_back(uint8_t(adler >> shift));
    Bytes dictionary = whole;
    dictionary[1] |= 0x20;
    dictionary[1] = uint8_t(dictionary[1] + (31 - (dictionary[0] * 256 + dictionary[1]) % 31) % 31);
    const std::vector<Case> cases = {
        {"the Adler-32 wrong", badAdler, data.size()},
        {"a byte after the trailer", trailing, data.size()},
        {"the trailer missing", Bytes(whole.begin(), whole.end() - 4), data.size()},
        {"the trailer cut short", Bytes(whole.begin(), whole.end() - 1), data.size()},
        {"cut inside the data", Bytes(whole.begin(), whole.begin() + whole.size() / 2), data.size()},
        {"a bit flipped in a later block", damaged, data.size()},
        {"no final block", noFinalBlock, data.size()},
        {"a preset dictionary", dictionary, data.size()},
        {"one byte more in the stream than asked for", whole, data.size() - 1},
        {"one byte fewer in the stream than asked for", whole, data.size() + 1},
    };
    ASSERT_TRUE(inflatesInPieces(whole, data, 65536)); // the control: the stream itself ends cleanly
    for (const Case& c : cases) {
        for (size_t piece : {size_t(4096), c.asked}) {
            PngStreamInflater inflater(c.stream.data(), c.stream.size());
            Bytes out(piece);
            bool ok = true;
            for (size_t at = 0; ok && at < c.asked; at += piece)
                ok = inflater.inflateNext(out.data(), std::min(piece, c.asked - at));
            EXPECT_FALSE(ok && inflater.endedCleanly()) << c.what << ", pieces of " << piece;
            EXPECT_FALSE(inflater.inflateNext(out.data(), 1) && inflater.endedCleanly()) << c.what;
        }
    }
}

TEST(PngStreamInflater, AnEmptyOrHeaderOnlyStreamFails) {
    const Bytes header = {0x78, 0x9c};
    for (const Bytes& stream : {Bytes(), header}) {
        PngStreamInflater inflater(stream.data(), stream.size());
        uint8_t byte = 0;
        EXPECT_FALSE(inflater.inflateNext(&byte, 1));
        EXPECT_FALSE(inflater.endedCleanly());
    }
    const Bytes empty = deflated(Bytes());
    PngStreamInflater inflater(empty.data(), empty.size());
    EXPECT_TRUE(inflater.endedCleanly()); // the control: a stream of no bytes ends at once
}

} // namespace
