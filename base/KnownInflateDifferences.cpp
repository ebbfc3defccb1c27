/*
 * Walks a raw deflate stream by the rules of libdeflate or ISA-L, counting output instead of
 * producing it, and notes where zlib would refuse what the chosen inflater accepts. Walker goes
 * block by block; a dynamic block's header is noted before its symbols are decoded, so the
 * differences stand in stream order. inflateDifferencesAreListed relies on that order: it compares
 * zlib's message with the first difference, then looks up every one in the table.
 */
#include "base/KnownInflateDifferences.h"

#include <algorithm>
#include <cstring>

#include "base/DeflateBlockHeader.h"

// The third column tells whether the difference is accepted in block 0 too. Rows with false are
// accepted from block 1 on, since deflateFirstBlockReadsAsZlib sends a stream whose first header
// shows them to zlib.
const KnownInflateDifference kKnownInflateDifferences[10] = {
    {InflateDifference::reservedLengthCode, "invalid literal/length code", true, Inflater::libdeflate},
    {InflateDifference::reservedDistanceCode, "invalid distance code", true, Inflater::libdeflate},
    {InflateDifference::tooManyCodes, "too many length or distance symbols", false, Inflater::libdeflate},
    {InflateDifference::repeatPastEnd, "invalid bit length repeat", false, Inflater::libdeflate},
    {InflateDifference::unusedLengthCodeword, "invalid literal/length code", false, Inflater::libdeflate},
    {InflateDifference::unusedDistanceCodeword, "invalid distance code", true, Inflater::libdeflate},
    {InflateDifference::emptyDistanceCode, "invalid distance code", false, Inflater::libdeflate},
    {InflateDifference::incompleteCodeLengthCode, "invalid code lengths set", false, Inflater::isal},
    {InflateDifference::incompleteLengthCode, "invalid literal/lengths set", false, Inflater::isal},
    {InflateDifference::incompleteDistanceCode, "invalid distances set", false, Inflater::isal},
};

const char* zlibMessageFor(InflateDifference kind) {
    for (const KnownInflateDifference& known : kKnownInflateDifferences)
        if (known.kind == kind) return known.zlibMessage;
    // Reached for oneCodewordCodeLengthCode, which has no row: it has a message here, yet
    // inflateDifferencesAreListed still refuses it as unlisted.
    return "invalid code lengths set";
}

namespace {

// Indexed by symbol - 257, with the extra bits added to the base: symbol 266 is index 9, base 13
// with one extra bit, so a length of 13 or 14.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by the distance symbol itself. Symbol 29 reaches farthest: 24577 plus 13 extra bits (at
// most 8191) is 32768, the whole deflate window.
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class Walker {
public:
    Walker(Inflater inflater, const uint8_t* data, size_t size) : isal_(inflater == Inflater::isal), bits_(data, size) {
        walk_.inflater = inflater;
    }

    DeflateWalk run() {
        for (;; ++block_) {
            uint32_t final = 0, type = 0;
            if (!bits_.take(1, final) || !bits_.take(2, type)) return walk_;
            // Type 3 is reserved in deflate and ends the walk as a refusal.
            const bool read = type == 0 ? storedBlock() : type == 1 ? fixedBlock() : type == 2 ? dynamicBlock() : false;
            if (!read) return walk_;
            if (final) break;
        }
        (isal_ ? walk_.isalReadsIt : walk_.libdeflateReadsIt) = true;
        // Set, like the flag above, only once the final block has been read whole; a walk that
        // stops early returns just what it had noted and counted until then.
        walk_.inputBytes = bits_.bytesTaken();
        return walk_;
    }

private:
    void note(InflateDifference kind) { walk_.differences.push_back({kind, block_}); }

    bool storedBlock() {
        bits_.alignToByte();
        uint32_t length = 0, complement = 0;
        // The second field must be the first with its 16 bits inverted: length 0x0005 goes with
        // 0xFFFA.
        if (!bits_.take(16, length) || !bits_.take(16, complement) || length != (~complement & 0xFFFF)) return false;
        for (uint32_t i = 0, byte = 0; i < length; ++i)
            if (!bits_.take(8, byte)) return false;
        walk_.outputBytes += length;
        return true;
    }

    bool fixedBlock() {
        // All 288 and 32 codewords are needed to make both codes complete, although symbols 286
        // and 287 and distances 30 and 31 are reserved. They can therefore be decoded, and
        // symbols() has to deal with them.
        uint8_t lengths[288 + 32];
        std::memset(lengths, 8, 144);
        std::memset(lengths + 144, 9, 112);
        std::memset(lengths + 256, 7, 24);
        std::memset(lengths + 280, 8, 8);
        std::memset(lengths + 288, 5, 32);
        DeflateCode lengthCode, distanceCode;
        lengthCode.build(lengths, 288);
        distanceCode.build(lengths + 288, 32);
        return symbols(lengthCode, distanceCode);
    }

    bool dynamicBlock() {
        DynamicBlockHeader header;
        if (!readDynamicBlockHeader(bits_, header, walk_.inflater)) return false;
        if (!(isal_ ? noteIsalHeader(header) : noteLibdeflateHeader(header))) return false;
        DeflateCode lengthCode, distanceCode;
        lengthCode.build(header.lengths, header.lengthCodes);
        distanceCode.build(header.lengths + header.lengthCodes, header.distanceCodes);
        return symbols(lengthCode, distanceCode);
    }

    // libdeflate reads every header that readDynamicBlockHeader gives.
    bool noteLibdeflateHeader(const DynamicBlockHeader& header) {
        // These tests keep the order of zlibObjectionToHeader, so the first one noted is the one
        // zlib's message names.
        if (header.lengthCodes > 286 || header.distanceCodes > 30) note(InflateDifference::tooManyCodes);
        if (header.codeLengthShape == DeflateCode::Shape::oneCodeword)
            note(InflateDifference::oneCodewordCodeLengthCode);
        if (header.repeatPastEnd) note(InflateDifference::repeatPastEnd);
        // A missing end-of-block codeword needs no note: symbols() succeeds only on symbol 256, so
        // such a block fails there anyway.
        return true;
    }

    // ISA-L refuses what zlib refuses at a header but incomplete codes, its one difference there,
    // noted in zlib's order of checks (zlib allows one 1-bit codeword in the other two codes).
    bool noteIsalHeader(const DynamicBlockHeader& header) {
        using Shape = DeflateCode::Shape;
        if (header.lengthCodes > 286 || header.distanceCodes > 30 || header.repeatPastEnd || header.lengths[256] == 0)
            return false;
        // A single 1-bit codeword counts as incomplete here, because zlib makes no exception for
        // it in the code-length code.
        if (header.codeLengthShape == Shape::incomplete || header.codeLengthShape == Shape::oneCodeword)
            note(InflateDifference::incompleteCodeLengthCode);
        if (header.lengthShape == Shape::incomplete) note(InflateDifference::incompleteLengthCode);
        if (header.distanceShape == Shape::incomplete) note(InflateDifference::incompleteDistanceCode);
        return true;
    }

    // Decodes up to the end-of-block symbol. False means that the inflater refuses the data or
    // that it ran out; notes made before that stay in the walk.
    bool symbols(const DeflateCode& lengthCode, const DeflateCode& distanceCode) {
        for (;;) {
            bool unused = false;
            int symbol = lengthCode.decode(bits_, unused);
            // ISA-L refuses unused codewords and reserved symbols outright, so the notes on them
            // below arise for libdeflate alone.
            if (symbol < 0 || (isal_ && (unused || symbol > 285))) return false;
            if (unused) note(InflateDifference::unusedLengthCodeword);
            if (symbol < 256) {
                ++walk_.outputBytes;
                continue;
            }
            if (symbol == 256) return true;
            if (symbol > 285) {
                note(InflateDifference::reservedLengthCode);
                // Reserved symbols are read as the last valid one, here length 258 with no extra
                // bits. This also keeps the table index within 0 to 28.
                symbol = 285;
            }
            uint32_t lengthExtra = 0, distanceExtra = 0;
            if (!bits_.take(kLengthExtra[symbol - 257], lengthExtra)) return false;
            int distanceSymbol = distanceCode.decode(bits_, unused);
            if (distanceSymbol < 0 || (isal_ && (unused || distanceSymbol > 29))) return false;
            // decode() resets the flag on each call, so it now speaks of the distance codeword
            // only.
            if (unused)
                note(distanceCode.shape() == DeflateCode::Shape::empty ? InflateDifference::emptyDistanceCode
                                                                       : InflateDifference::unusedDistanceCodeword);
            if (distanceSymbol > 29) {
                note(InflateDifference::reservedDistanceCode);
                distanceSymbol = 29;
            }
            if (!bits_.take(kDistanceExtra[distanceSymbol], distanceExtra)) return false;
            const size_t distance = kDistanceBase[distanceSymbol] + distanceExtra;
            // Compared before the match's own length is added, as a match may reach back only to
            // bytes already output. It may overlap itself: after one byte, distance 1 with length
            // 258 is valid.
            if (distance > walk_.outputBytes) return false;
            walk_.farthestDistance = std::max(walk_.farthestDistance, distance);
            walk_.outputBytes += kLengthBase[symbol - 257] + lengthExtra;
        }
    }

    const bool isal_;
    DeflateBitReader bits_;
    uint32_t block_ = 0;
    DeflateWalk walk_;
};

} // namespace

DeflateWalk walkDeflate(Inflater inflater, const uint8_t* data, size_t size) {
    return Walker(inflater, data, size).run();
}

bool inflateDifferencesAreListed(const DeflateWalk& walk, const char* zlibMessage) {
    const bool readsIt = walk.inflater == Inflater::isal ? walk.isalReadsIt : walk.libdeflateReadsIt;
    // zlib stops at its first objection, so only the first difference can explain its message. A
    // walk without differences explains none and is refused.
    if (!readsIt || walk.differences.empty() || zlibMessage == nullptr ||
        std::strcmp(zlibMessageFor(walk.differences.front().kind), zlibMessage) != 0)
        return false;
    for (const InflateDifferenceSeen& seen : walk.differences) {
        bool listed = false;
        // Kind, inflater and block must all fit one row: tooManyCodes from libdeflate passes in
        // block 2 but not in block 0, and not at all for ISA-L.
        for (const KnownInflateDifference& known : kKnownInflateDifferences)
            listed = listed || (known.kind == seen.kind && known.inflater == walk.inflater &&
                                (seen.block > 0 || known.inFirstBlock));
        if (!listed) return false;
    }
    return true;
}
