// Who reads what: every kind of base/KnownInflateDifferences.h and the streams at its edges, read
// by zlib, libdeflate and ISA-L (the fast path's streaming inflater, PngStreamInflater) and walked
// as libdeflate and as ISA-L. The walks must agree with the libraries, and whatever ISA-L reads
// and zlib refuses must be closed in a first block (deflateFirstBlockReadsAsZlib sends it to
// zlib) or listed for ISA-L with zlib's own message.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include "base/DeflateBlockHeader.h"
#include "base/KnownInflateDifferences.h"
#include "loaders/internal/PngStreamInflater.h"
#include "support/InflateDifferenceCases.h"
#include "support/ZlibRefusal.h"

namespace {

using testsupport::CodeLengthSymbol;
using testsupport::DeflateWriter;
using testsupport::DynamicCodes;
using testsupport::inflatecases::lengths;

// The pointer is into text, which must outlive it unchanged.
const uint8_t* bytesOf(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// Whether ISA-L reads the zlib stream through to exactly outputBytes, in pieces as a ring takes them.
bool isalReads(const std::vector<uint8_t>& stream, size_t outputBytes) {
    PngStreamInflater inflater(stream.data(), stream.size());
    // A row of 259 bytes is taken as 97, 97 and 65, so a match of 258 runs across calls and the
    // inflater must carry it over.
    std::vector<uint8_t> piece(97);
    // With outputBytes 0 the loop is skipped and only the end of the stream is judged.
    for (size_t at = 0; at < outputBytes; at += piece.size())
        if (!inflater.inflateNext(piece.data(), std::min(piece.size(), outputBytes - at))) return false;
    return inflater.endedCleanly();
}

bool libdeflateReads(const std::string& raw, size_t outputBytes) {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    // The spare byte lets a stream that gives one byte too many show as a wrong produced count,
    // and keeps the buffer from being empty when outputBytes is 0.
    std::vector<uint8_t> out(outputBytes + 1);
    size_t consumed = 0, produced = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(decompressor, raw.data(), raw.size(), out.data(),
                                                                      out.size(), &consumed, &produced);
    libdeflate_free_decompressor(decompressor);
    // Success alone only means that a final block was reached; the consumed count also rules out
    // unread bytes after it.
    return result == LIBDEFLATE_SUCCESS && consumed == raw.size() && produced == outputBytes;
}

struct Row {
    std::string name;
    std::string stream; // raw deflate; its output zeros
    // Also the number of zeros the zlib wrapper's checksum is made over, so a wrong count would
    // make a readable stream fail its data check.
    size_t outputBytes;
    bool zlib, libdeflate, isal; // who reads it
};

// Streams at the edges of the kinds, each one final block: the missing codewords of incomplete
// codes used, overfull codes, and what every inflater refuses or reads alike.
std::vector<Row> edgeRows() {
    using namespace testsupport::inflatecases;
    // Thirteen lengths of 4 and six of 5 fill the code exactly: 13/16 + 6/32 = 1. The variants
    // below each break that sum.
    std::vector<uint8_t> codeLengths(19, 4);
    for (int symbol = 13; symbol < 19; ++symbol) codeLengths[size_t(symbol)] = 5;
    std::vector<uint8_t> withoutRepeat17 = codeLengths, overfullCodeLengths = codeLengths, only9(19, 0);
    // Leaves 31/32 of the code used, so the last 5-bit codeword, 0x1f, belongs to no symbol.
    withoutRepeat17[17] = 0;
    // Fourteen lengths of 4 and five of 5 come to 33/32, more than a prefix code can hold.
    overfullCodeLengths[18] = 4;
    // A single codeword, 0, of one bit; the codeword 1 stays unassigned.
    only9[9] = 1;
    auto block = [](DynamicCodes codes, std::function<void(DeflateWriter&)> body) {
        DeflateWriter w;
        w.dynamicBlock(true, codes);
        body(w);
        return w.bytes() + std::string(8, '\0'); // room for every reader to look ahead
    };
    auto fixed = [](std::function<void(DeflateWriter&)> body) {
        testsupport::FixedDeflateWriter w;
        body(w);
        return w.finish();
    };
    auto stored = [](bool final, size_t bytes) {
        DeflateWriter w;
        w.storedBlock(final, std::string(bytes, '\0'));
        return w.bytes();
    };
    std::string disagreeing = stored(true, 10);
    // A stored block opens with one byte of header bits and padding, then its length and the
    // complement of that length, two bytes each. Byte 3 is the low byte of the complement, so one
    // flipped bit makes the pair disagree.
    disagreeing[3] ^= 1;
    const auto codewordsOnly = [](std::vector<std::pair<uint32_t, int>> codewords) {
        // Captures by copy, because the returned function runs after the codeword list passed in
        // is gone.
        return [=](DeflateWriter& w) {
            for (const auto& [codeword, bits] : codewords) w.code(codeword, bits);
        };
    };
    // The codewords are 0, 10 and 110, which fill 7/8 of the code; 111 is missing. The row that
    // uses it writes a literal, then 111, then the end of block.
    const std::vector<uint8_t> incompleteLengths = lengths(286, {{0, 1}, {256, 2}, {285, 3}});
    // The 15-bit codeword follows 1100 and so starts with 1101, which leaves fifteen ones, 0x7fff,
    // unassigned.
    const std::vector<uint8_t> longLengths = lengths(286, {{1, 1}, {256, 2}, {285, 4}, {0, 15}});
    // Only the last row is readable, and by all three; the others must be refused by each library
    // and by both walks.
    return {
        {"incomplete literal/length code, its missing codeword",
         block({incompleteLengths, {1, 1}}, codewordsOnly({{0, 1}, {7, 3}, {2, 2}})), 2, false, false, false},
        {"incomplete distance code, its missing codeword", block({zeroRun(), {2, 2, 2}}, zerosThrough(3, 2)), 259,
         false, false, false},
        {"incomplete code of long codewords, its missing one", block({longLengths, {1, 1}}, codewordsOnly({{0x7fff, 15}})),
         1, false, false, false},
        {"incomplete code-length code, its missing codeword",
         block({zeroRun(), {1, 1}, {{1}}, withoutRepeat17}, codewordsOnly({{0x1f, 5}})), 259, false, false, false},
        {"one-codeword code-length code, its other codeword",
         block({std::vector<uint8_t>(257, 9), {9}, {{9}}, only9}, codewordsOnly({{1, 1}})), 1, false, false, false},
        {"overfull literal/length code", block({lengths(286, {{0, 1}, {256, 1}, {285, 1}}), {1, 1}}, zerosThrough(0)), 259,
         false, false, false},
        {"overfull distance code", block({zeroRun(), {1, 1, 1}}, zerosThrough(0)), 259, false, false, false},
        {"overfull code-length code", block({zeroRun(), {1, 1}, {}, overfullCodeLengths}, zerosThrough(0)), 259, false,
         false, false},
        {"no end-of-block code", block({lengths(286, {{0, 1}, {285, 1}}), {1, 1}}, zerosThrough(0)), 259, false, false,
         false},
        {"a repeat of the previous length first", block({zeroRun(), {1, 1}, {{16, 0}, {1}}}, zerosThrough(0)), 259, false,
         false, false},
        {"stored block lengths that disagree", disagreeing, 10, false, false, false},
        {"no final block", stored(false, 10), 10, false, false, false},
        {"block type 3", std::string("\x07") + std::string(8, '\0'), 0, false, false, false},
        {"a distance before the output's start", fixed([](DeflateWriter& w) { w.match(258, 0, 0, 0, 0, 0); }), 4,
         false, false, false},
        {"length 258 as code 284 with extra bits 31", fixed([](DeflateWriter& w) {
             // Gives the match at distance 1 a byte to copy. Code 284 starts at length 227, so
             // extra bits of 31 make 258, and with this literal the output is 259 bytes.
             w.literal(0);
             w.match(284, 31, 5, 0, 0, 0);
         }), 259, true, true, true},
    };
}

// Joins the edge streams with the two shared case lists and fills in who reads each one.
std::vector<Row> census() {
    std::vector<Row> rows = edgeRows();
    // libdeflate reads all of these, and ISA-L is expected to side with zlib on each.
    for (const testsupport::InflateDifferenceCase& c : testsupport::inflateDifferenceCases())
        rows.push_back({c.name, c.stream, c.outputBytes, c.zlibReadsIt, true, c.zlibReadsIt});
    // Here ISA-L stands alone: zlib and libdeflate both refuse.
    for (const testsupport::InflateDifferenceCase& c : testsupport::isalDifferenceCases())
        rows.push_back({c.name, c.stream, c.outputBytes, false, false, true});
    return rows;
}

TEST(IsalInflateDifferences, WalksReadAsZlibLibdeflateAndIsalDo) {
    int isalOnly = 0;
    for (const Row& row : census()) {
        SCOPED_TRACE(row.name);
        // zlib and ISA-L get the wrapped stream, while libdeflate and the walks get the raw
        // deflate.
        const std::vector<uint8_t> stream = testsupport::zlibStreamOf(row.stream, std::string(row.outputBytes, '\0'));
        const std::string refusal = testsupport::zlibRefusal(stream.data(), stream.size(), MAX_WBITS);
        EXPECT_EQ(refusal.empty(), row.zlib) << refusal;
        EXPECT_EQ(libdeflateReads(row.stream, row.outputBytes), row.libdeflate);
        EXPECT_EQ(isalReads(stream, row.outputBytes), row.isal);
        const DeflateWalk asLibdeflate = walkDeflate(Inflater::libdeflate, bytesOf(row.stream), row.stream.size());
        const DeflateWalk asIsal = walkDeflate(Inflater::isal, bytesOf(row.stream), row.stream.size());
        EXPECT_EQ(asLibdeflate.libdeflateReadsIt, row.libdeflate);
        EXPECT_EQ(asIsal.isalReadsIt, row.isal);
        // A walk answers only for the inflater it was asked to follow; the other flag must stay
        // false.
        EXPECT_FALSE(asLibdeflate.isalReadsIt || asIsal.libdeflateReadsIt);
        // The byte counts and differences below are checked only for streams that ISA-L reads to
        // the end.
        if (!row.isal) continue;
        EXPECT_EQ(asIsal.outputBytes, row.outputBytes);
        EXPECT_EQ(asIsal.inputBytes, row.stream.size());
        if (row.zlib) {
            EXPECT_TRUE(asIsal.differences.empty());
            continue;
        }
        ++isalOnly;
        ASSERT_FALSE(asIsal.differences.empty());
        // zlib stops at the first thing it refuses, so its message must be that of the first
        // difference, whatever follows.
        EXPECT_EQ(zlibMessageFor(asIsal.differences.front().kind), refusal);
        // Closed in a first block, listed for ISA-L (and never for libdeflate) in a later one.
        const bool firstBlock = asIsal.differences.front().block == 0;
        EXPECT_EQ(deflateFirstBlockReadsAsZlib(bytesOf(row.stream), row.stream.size()), !firstBlock);
        EXPECT_EQ(inflateDifferencesAreListed(asIsal, refusal.c_str()), !firstBlock);
        // The same walk under the other inflater's name. Its success flag is set too, so that the
        // refusal below comes from the listing being for ISA-L and not from a walk that failed.
        DeflateWalk asIfLibdeflate = asIsal;
        asIfLibdeflate.inflater = Inflater::libdeflate;
        asIfLibdeflate.libdeflateReadsIt = true;
        EXPECT_FALSE(inflateDifferencesAreListed(asIfLibdeflate, refusal.c_str()));
    }
    // Neither the edge rows nor the first case list has a stream that only ISA-L reads, so this is
    // the size of the ISA-L list. It changes when a case is added there, and it keeps an emptied
    // list from passing unnoticed.
    EXPECT_EQ(isalOnly, 14);
}

// The zlib wrapper as ISA-L reads it: it refuses what zlib refuses but a window above 32 KiB (the
// fast path's header check declines it), and it judges the end whole.
TEST(IsalInflateDifferences, ZlibWrapperIsReadAsZlibReadsItButTheWindowSize) {
    testsupport::FixedDeflateWriter w;
    w.literal(0);
    w.literal(0);
    const std::vector<uint8_t> sound = testsupport::zlibStreamOf(w.finish(), std::string(2, '\0'));
    // The check bits must fit the new header, since zlib tests them before the method and the
    // window size and would otherwise report the wrong fault.
    auto withHeader = [&](uint8_t method, uint8_t flags) { return testsupport::withZlibHeader(sound, method, flags); };
    auto changed = [&](size_t at, uint8_t bits) {
        std::vector<uint8_t> stream = sound;
        // Exclusive or changes the byte whatever its value was.
        stream[at] ^= bits;
        return stream;
    };
    std::vector<uint8_t> doubled = sound, trailing = sound;
    doubled.insert(doubled.end(), sound.begin(), sound.end());
    trailing.push_back(0);
    struct WrapperRow {
        std::string name;
        std::vector<uint8_t> stream;
        std::string zlibRefusal; // empty: read (what follows the stream left unread)
        // Differs from zlib's verdict in two groups: the large windows, which ISA-L reads and zlib
        // refuses, and streams with bytes after the trailer, where zlib stops content at the first
        // end and ISA-L is judged on the whole input. In the header, 0x88 means a window of 2 to
        // the power 8 + 8, or 64 KiB, and 0xf8 one of 2 to the power 15 + 8, or 8 MiB.
        bool isal;
    } rows[] = {
        {"sound", sound, "", true},
        {"window of 64 KiB", withHeader(0x88, 0), "invalid window size", true},
        {"window of 8 MiB", withHeader(0xf8, 0), "invalid window size", true},
        {"preset dictionary", withHeader(0x78, 0x20), "stream cut short", false},
        {"header check wrong", changed(1, 1), "incorrect header check", false},
        {"method 7", withHeader(0x77, 0), "unknown compression method", false},
        {"Adler-32 wrong", changed(sound.size() - 1, 1), "incorrect data check", false},
        {"trailer missing", std::vector<uint8_t>(sound.begin(), sound.end() - 4), "stream cut short", false},
        {"trailer cut short", std::vector<uint8_t>(sound.begin(), sound.end() - 1), "stream cut short", false},
        {"a byte after the trailer", trailing, "", false},
        {"two streams one after the other", doubled, "", false},
    };
    for (const WrapperRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(testsupport::zlibRefusal(row.stream.data(), row.stream.size(), MAX_WBITS), row.zlibRefusal);
        // The two literals of the sound stream are the whole output.
        EXPECT_EQ(isalReads(row.stream, 2), row.isal);
    }
}

// Cut short anywhere, a stream ISA-L reads is refused by the walk as ISA-L.
TEST(IsalInflateDifferences, StreamsCutShortAreNotReadThrough) {
    for (const testsupport::InflateDifferenceCase& c : testsupport::isalDifferenceCases())
        for (size_t size : {size_t(0), size_t(1), c.stream.size() / 2, c.stream.size() - 1})
            EXPECT_FALSE(walkDeflate(Inflater::isal, bytesOf(c.stream), size).isalReadsIt) << c.name << " " << size;
}

} // namespace
