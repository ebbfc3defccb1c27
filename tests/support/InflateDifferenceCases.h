#pragma once
// Raw deflate streams for every kind of data that libdeflate or ISA-L reads and zlib refuses
// (base/KnownInflateDifferences.h), each built from a sound block by the change that makes it,
// in a stream's first block and in a later one, with the sound blocks they come from as controls.
// Every stream decodes, as the inflater that reads it reads it, to zeros only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "base/KnownInflateDifferences.h"
#include "support/DeflateBits.h"
#include "support/PngTestCodec.h"
#include "support/ZipFixture.h"

namespace testsupport {

struct InflateDifferenceCase {
    std::string name;
    std::string stream;     // raw deflate
    size_t outputBytes;     // zeros, as the inflater that reads the stream reads it
    bool zlibReadsIt;       // a control
    InflateDifference kind; // what zlib refuses, when it does
    bool firstBlock;        // where the changed block is
    // What the fast readers must do: serve what libdeflate reads (a listed difference or a
    // control), or leave the stream to zlib, which refuses it (a closed difference).
    bool closed() const {
        if (zlibReadsIt) return false;
        for (const KnownInflateDifference& known : kKnownInflateDifferences)
            if (known.kind == kind) return firstBlock && !known.inFirstBlock;
        return true;
    }
};

// A block that holds one kind (or is the sound block it comes from), written final or not.
using InflateDifferenceBlock = std::function<void(DeflateWriter&, bool)>;

struct InflateDifferenceKind {
    std::string name;
    InflateDifferenceBlock block;
    size_t zeros;
    bool zlibReadsIt;
    InflateDifference kind;
};

namespace inflatecases {

inline std::vector<uint8_t> lengths(size_t count, std::vector<std::pair<size_t, uint8_t>> set) {
    std::vector<uint8_t> out(count, 0);
    for (const auto& [symbol, length] : set) out[symbol] = length;
    return out;
}

// Literal 0, end-of-block and length 258: a complete code.
inline std::vector<uint8_t> zeroRun() { return lengths(286, {{0, 1}, {256, 2}, {285, 2}}); }

// 259 zeros, the match's distance code given by its codeword.
inline std::function<void(DeflateWriter&)> zerosThrough(uint32_t distanceCodeword, int codewordBits = 1) {
    return [=](DeflateWriter& w) {
        w.literal(0);
        w.literal(285);
        w.code(distanceCodeword, codewordBits);
        w.endOfBlock();
    };
}

inline InflateDifferenceBlock dynamic(DynamicCodes codes, std::function<void(DeflateWriter&)> body) {
    return [=](DeflateWriter& w, bool final) {
        w.dynamicBlock(final, codes);
        body(w);
    };
}

} // namespace inflatecases

// The kinds that libdeflate reads and zlib refuses, and the sound blocks they come from.
inline std::vector<InflateDifferenceKind> libdeflateDifferenceKinds() {
    using namespace inflatecases;
    using Block = InflateDifferenceBlock;
    const std::vector<uint8_t> zeroRun = inflatecases::zeroRun();
    const std::vector<uint8_t> endOnly = lengths(257, {{256, 1}});
    // zeroRun's lengths written with repeats (literals 1-255 and lengths 257-284 have none).
    const std::vector<CodeLengthSymbol> zeroRunWithRepeats = {{1}, {18, 127}, {18, 106}, {2}, {18, 17}, {2}};
    auto with = [](std::vector<CodeLengthSymbol> symbols, std::vector<CodeLengthSymbol> more) {
        symbols.insert(symbols.end(), more.begin(), more.end());
        return symbols;
    };
    auto fixedZeros = [](uint32_t lengthSymbol, uint32_t distanceSymbol, int matchesBefore) -> Block {
        return [=](DeflateWriter& w, bool final) {
            w.fixedBlock(final);
            w.literal(0);
            for (int i = 0; i < matchesBefore; ++i) w.match(285, 0, 0, 0, 0, 0);
            w.match(lengthSymbol, 0, 0, distanceSymbol, 0, distanceSymbol >= 28 ? 13 : 0);
            w.endOfBlock();
        };
    };
    std::vector<uint8_t> distances31(31, 0), distances32(32, 0);
    distances31[0] = distances31[1] = 1;
    distances32[0] = distances32[31] = 1;
    const std::vector<uint8_t> lengths288 = lengths(288, {{0, 1}, {256, 2}, {285, 3}, {287, 3}});

    using D = InflateDifference;
    return {
        {"complete codes", dynamic({zeroRun, {1, 1}}, zerosThrough(0)), 259, true, D::tooManyCodes},
        {"one-codeword distance code, its codeword", dynamic({zeroRun, {1}}, zerosThrough(0)), 259, true,
         D::unusedDistanceCodeword},
        {"empty distance code, no length", dynamic({zeroRun, {0}}, [](DeflateWriter& w) {
             w.literal(0);
             w.endOfBlock();
         }), 1, true, D::emptyDistanceCode},
        {"end-of-block code alone, its codeword", dynamic({endOnly, {0}}, [](DeflateWriter& w) { w.code(0, 1); }), 0,
         true, D::unusedLengthCodeword},
        {"repeats to the last code", dynamic({zeroRun, {1, 1}, with(zeroRunWithRepeats, {{1}, {1}})}, zerosThrough(0)),
         259, true, D::repeatPastEnd},
        // (a)
        {"one-codeword distance code, the unused codeword", dynamic({zeroRun, {1}}, zerosThrough(1)), 259, false,
         D::unusedDistanceCodeword},
        // (b)
        {"empty distance code, a length", dynamic({zeroRun, {0}}, zerosThrough(0)), 259, false, D::emptyDistanceCode},
        {"three empty distance codes, a length", dynamic({zeroRun, {0, 0, 0}}, zerosThrough(1)), 259, false,
         D::emptyDistanceCode},
        // (c)
        {"end-of-block code alone, the unused codeword", dynamic({endOnly, {0}}, [](DeflateWriter& w) { w.code(1, 1); }),
         0, false, D::unusedLengthCodeword},
        // (d)
        {"length repeat past the last code", dynamic({zeroRun, {1, 1}, with(zeroRunWithRepeats, {{1}, {16, 0}})},
                                                     zerosThrough(0)),
         259, false, D::repeatPastEnd},
        {"zero repeat past the last code", dynamic({zeroRun, {1, 1, 0}, with(zeroRunWithRepeats, {{1}, {1}, {18, 0}})},
                                                   zerosThrough(0)),
         259, false, D::repeatPastEnd},
        {"HLIT 287", dynamic({lengths(287, {{0, 1}, {256, 2}, {285, 2}}), {1, 1}}, zerosThrough(0)), 259, false,
         D::tooManyCodes},
        {"HLIT 288, length code 287 used", dynamic({lengths288, {1, 1}}, [](DeflateWriter& w) {
             w.literal(0);
             w.match(287, 0, 0, 0, 0, 0);
             w.endOfBlock();
         }), 259, false, D::tooManyCodes},
        {"HDIST 31", dynamic({zeroRun, distances31}, zerosThrough(0)), 259, false, D::tooManyCodes},
        {"HDIST 32", dynamic({zeroRun, distances32}, zerosThrough(0)), 259, false, D::tooManyCodes},
        {"fixed codes, length code 286", fixedZeros(286, 0, 0), 259, false, D::reservedLengthCode},
        {"fixed codes, length code 287", fixedZeros(287, 0, 0), 259, false, D::reservedLengthCode},
        {"fixed codes, distance code 30", fixedZeros(285, 30, 100), 1 + 258 * 101, false, D::reservedDistanceCode},
        {"fixed codes, distance code 31", fixedZeros(285, 31, 100), 1 + 258 * 101, false, D::reservedDistanceCode},
    };
}

// The kinds that ISA-L reads and zlib refuses: incomplete codes whose missing codewords go unused.
inline std::vector<InflateDifferenceKind> isalDifferenceKinds() {
    using namespace inflatecases;
    const std::vector<uint8_t> zeroRun = inflatecases::zeroRun();
    // Every code-length code length of DeflateWriter's complete code but symbol 17's.
    std::vector<uint8_t> withoutRepeat17(19, 4);
    for (int symbol = 13; symbol < 19; ++symbol) withoutRepeat17[size_t(symbol)] = 5;
    withoutRepeat17[17] = 0;
    std::vector<uint8_t> only9(19, 0);
    only9[9] = 1;
    // Literal 0 of 15 bits and distance 1 of 14: ISA-L looks such codewords up in a second table.
    const std::vector<uint8_t> longLengths = lengths(286, {{1, 1}, {256, 2}, {285, 4}, {0, 15}});
    const std::vector<uint8_t> longDistances = lengths(30, {{1, 1}, {0, 14}});
    using D = InflateDifference;
    return {
        {"incomplete literal/length code", dynamic({lengths(286, {{0, 1}, {256, 2}, {285, 3}}), {1, 1}}, zerosThrough(0)),
         259, false, D::incompleteLengthCode},
        {"end-of-block code alone of two bits", dynamic({lengths(286, {{256, 2}}), {0}}, [](DeflateWriter& w) {
             w.code(0, 2);
         }), 0, false, D::incompleteLengthCode},
        {"incomplete distance code", dynamic({zeroRun, {2, 2, 2}}, zerosThrough(0, 2)), 259, false,
         D::incompleteDistanceCode},
        {"one-codeword distance code of two bits", dynamic({zeroRun, {2}}, zerosThrough(0, 2)), 259, false,
         D::incompleteDistanceCode},
        {"incomplete codes of long codewords", dynamic({longLengths, longDistances}, [=](DeflateWriter& w) {
             w.literal(0);
             w.literal(285);
             w.distance(0);
             w.endOfBlock();
         }), 259, false, D::incompleteLengthCode},
        {"incomplete code-length code", dynamic({zeroRun, {1, 1}, {}, withoutRepeat17}, zerosThrough(0)), 259, false,
         D::incompleteCodeLengthCode},
        // Every length 9: an incomplete literal/length code and a one-codeword distance code too.
        {"one-codeword code-length code", dynamic({std::vector<uint8_t>(257, 9), {9}, {}, only9}, [](DeflateWriter& w) {
             w.literal(0);
             w.endOfBlock();
         }), 1, false, D::incompleteCodeLengthCode},
    };
}

// Each kind's block first with a stored block after it, or last after one.
inline std::vector<InflateDifferenceCase> inflateDifferenceCasesOf(const std::vector<InflateDifferenceKind>& kinds) {
    constexpr size_t kStoredZeros = 64;
    std::vector<InflateDifferenceCase> cases;
    for (const InflateDifferenceKind& kind : kinds) {
        for (bool first : {true, false}) {
            DeflateWriter w;
            if (first) {
                kind.block(w, false);
                w.storedBlock(true, std::string(kStoredZeros, '\0'));
            } else {
                w.storedBlock(false, std::string(kStoredZeros, '\0'));
                kind.block(w, true);
            }
            cases.push_back({kind.name + (first ? ", first block" : ", later block"), w.bytes(),
                             kind.zeros + kStoredZeros, kind.zlibReadsIt, kind.kind, first});
        }
    }
    return cases;
}

// What libdeflate reads and zlib refuses.
inline std::vector<InflateDifferenceCase> inflateDifferenceCases() {
    return inflateDifferenceCasesOf(libdeflateDifferenceKinds());
}

// What ISA-L reads and zlib refuses.
inline std::vector<InflateDifferenceCase> isalDifferenceCases() { return inflateDifferenceCasesOf(isalDifferenceKinds()); }

// A raw stream as a zlib stream (a 32 KiB window) with the Adler-32 of the output given.
inline std::vector<uint8_t> zlibStreamOf(const std::string& raw, const std::string& output) {
    std::vector<uint8_t> stream(2 + raw.size());
    stream[0] = 0x78;
    stream[1] = 0x01;
    std::copy(raw.begin(), raw.end(), stream.begin() + 2);
    const uint32_t adler = uint32_t(adler32(1, reinterpret_cast<const Bytef*>(output.data()), uInt(output.size())));
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(uint8_t(adler >> shift));
    return stream;
}

// The zlib stream with its header's first byte set to method and its second to the least flags
// from flags on that make the header check right.
inline std::vector<uint8_t> withZlibHeader(std::vector<uint8_t> stream, uint8_t method, uint8_t flags = 0) {
    stream[0] = method;
    while ((method * 256 + flags) % 31 != 0) ++flags;
    stream[1] = flags;
    return stream;
}

// The stream as a PNG's image data: a zlib stream with the Adler-32 of the zeros.
inline std::vector<uint8_t> zlibStreamOf(const InflateDifferenceCase& c) {
    return zlibStreamOf(c.stream, std::string(c.outputBytes, '\0'));
}

// A one-row grey image whose filtered row (filter None, black pixels) is the stream's output (at
// least 2 bytes).
inline std::vector<uint8_t> pngOf(const InflateDifferenceCase& c) {
    std::vector<uint8_t> file = pngtest::signature();
    for (const std::vector<uint8_t>& chunk :
         {pngtest::makeChunk("IHDR", pngtest::ihdrData(uint32_t(c.outputBytes - 1), 1, 8, 0)),
          pngtest::makeChunk("IDAT", zlibStreamOf(c)), pngtest::makeChunk("IEND", {})})
        file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

// An archive of one deflated member, zeros.bin, whose data is the stream.
inline std::string zipOf(const InflateDifferenceCase& c) {
    zipfixture::Member member = zipfixture::deflated("zeros.bin", std::string(c.outputBytes, '\0'));
    member.payloadOverride = c.stream;
    member.usePayloadOverride = true;
    return zipfixture::zipOf({member});
}

// Image data as a photo-like PNG's: a megabyte of filtered rows that hardly compress (grey,
// 1023 x 1024, filter None, noise pixels), which the fast path streams through ISA-L, with a
// region of zeros (rows of black pixels) at its start or its end. The region's last blockZeros
// bytes (its first for a block that comes first) are the given block's output, the rest is in
// stored blocks.
struct PhotoImageData {
    static constexpr uint32_t kWidth = 1023, kHeight = 1024;
    std::string deflate;  // raw
    std::string filtered; // what it inflates to
};

inline PhotoImageData photoImageData(const InflateDifferenceBlock& block, size_t blockZeros, size_t zeroRegion,
                                     bool blockFirst) {
    constexpr size_t kStride = 1 + PhotoImageData::kWidth, kBytes = kStride * PhotoImageData::kHeight;
    PhotoImageData data;
    data.filtered.resize(kBytes);
    uint32_t noise = 12345;
    for (size_t i = 0; i < kBytes; ++i) {
        noise = noise * 1103515245u + 12345u;
        data.filtered[i] = i % kStride == 0 ? '\0' : char(noise >> 23);
    }
    const size_t zerosAt = blockFirst ? 0 : kBytes - zeroRegion;
    std::fill(data.filtered.begin() + long(zerosAt), data.filtered.begin() + long(zerosAt + zeroRegion), '\0');
    DeflateWriter w;
    auto storedBlocks = [&](size_t from, size_t to, bool finalLast) {
        for (size_t at = from; at < to; at += 65535) {
            const size_t bytes = std::min<size_t>(65535, to - at);
            w.storedBlock(finalLast && at + bytes == to, data.filtered.substr(at, bytes));
        }
    };
    if (blockFirst) {
        block(w, false);
        storedBlocks(blockZeros, kBytes, true);
    } else {
        storedBlocks(0, kBytes - blockZeros, false);
        block(w, true);
    }
    data.deflate = w.bytes();
    return data;
}

// A grey 8-bit PNG of the photo's size whose image data is the zlib stream, in chunks of 100,000
// bytes.
inline std::vector<uint8_t> photoPngOf(const std::vector<uint8_t>& zlibStream) {
    std::vector<uint8_t> file = pngtest::signature();
    auto add = [&](const std::vector<uint8_t>& chunk) { file.insert(file.end(), chunk.begin(), chunk.end()); };
    add(pngtest::makeChunk("IHDR", pngtest::ihdrData(PhotoImageData::kWidth, PhotoImageData::kHeight, 8, 0)));
    for (size_t at = 0; at < zlibStream.size(); at += 100000)
        add(pngtest::makeChunk("IDAT", std::vector<uint8_t>(zlibStream.begin() + long(at),
                                                            zlibStream.begin() + long(std::min(zlibStream.size(), at + 100000)))));
    add(pngtest::makeChunk("IEND", {}));
    return file;
}

// The image the loader makes of the filtered rows (filter None): the rows bottom first.
inline std::vector<uint8_t> photoPixelsOf(const PhotoImageData& data) {
    constexpr size_t kStride = 1 + PhotoImageData::kWidth;
    std::vector<uint8_t> pixels;
    for (size_t y = PhotoImageData::kHeight; y-- > 0;)
        pixels.insert(pixels.end(), data.filtered.begin() + long(y * kStride + 1),
                      data.filtered.begin() + long((y + 1) * kStride));
    return pixels;
}

} // namespace testsupport
