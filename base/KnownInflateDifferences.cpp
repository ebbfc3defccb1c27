#include "base/KnownInflateDifferences.h"

#include <cstring>

#include "base/DeflateBlockHeader.h"

const KnownInflateDifference kKnownInflateDifferences[7] = {
    {InflateDifference::reservedLengthCode, "invalid literal/length code", true},
    {InflateDifference::reservedDistanceCode, "invalid distance code", true},
    {InflateDifference::tooManyCodes, "too many length or distance symbols", false},
    {InflateDifference::repeatPastEnd, "invalid bit length repeat", false},
    {InflateDifference::unusedLengthCodeword, "invalid literal/length code", false},
    {InflateDifference::unusedDistanceCodeword, "invalid distance code", true},
    {InflateDifference::emptyDistanceCode, "invalid distance code", false},
};

const char* zlibMessageFor(InflateDifference kind) {
    for (const KnownInflateDifference& known : kKnownInflateDifferences)
        if (known.kind == kind) return known.zlibMessage;
    return "invalid code lengths set";
}

namespace {

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class Walker {
public:
    Walker(const uint8_t* data, size_t size) : bits_(data, size) {}

    DeflateWalk run() {
        for (;; ++block_) {
            uint32_t final = 0, type = 0;
            if (!bits_.take(1, final) || !bits_.take(2, type)) return walk_;
            const bool read = type == 0 ? storedBlock() : type == 1 ? fixedBlock() : type == 2 ? dynamicBlock() : false;
            if (!read) return walk_;
            if (final) break;
        }
        walk_.libdeflateReadsIt = true;
        walk_.inputBytes = bits_.bytesTaken();
        return walk_;
    }

private:
    void note(InflateDifference kind) { walk_.differences.push_back({kind, block_}); }

    bool storedBlock() {
        bits_.alignToByte();
        uint32_t length = 0, complement = 0;
        if (!bits_.take(16, length) || !bits_.take(16, complement) || length != (~complement & 0xFFFF)) return false;
        for (uint32_t i = 0, byte = 0; i < length; ++i)
            if (!bits_.take(8, byte)) return false;
        walk_.outputBytes += length;
        return true;
    }

    bool fixedBlock() {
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
        if (!readDynamicBlockHeader(bits_, header)) return false;
        if (header.lengthCodes > 286 || header.distanceCodes > 30) note(InflateDifference::tooManyCodes);
        if (header.codeLengthShape == DeflateCode::Shape::oneCodeword)
            note(InflateDifference::oneCodewordCodeLengthCode);
        if (header.repeatPastEnd) note(InflateDifference::repeatPastEnd);
        DeflateCode lengthCode, distanceCode;
        lengthCode.build(header.lengths, header.lengthCodes);
        distanceCode.build(header.lengths + header.lengthCodes, header.distanceCodes);
        return symbols(lengthCode, distanceCode);
    }

    bool symbols(const DeflateCode& lengthCode, const DeflateCode& distanceCode) {
        for (;;) {
            bool unused = false;
            int symbol = lengthCode.decode(bits_, unused);
            if (symbol < 0) return false;
            if (unused) note(InflateDifference::unusedLengthCodeword);
            if (symbol < 256) {
                ++walk_.outputBytes;
                continue;
            }
            if (symbol == 256) return true;
            if (symbol > 285) {
                note(InflateDifference::reservedLengthCode);
                symbol = 285;
            }
            uint32_t lengthExtra = 0, distanceExtra = 0;
            if (!bits_.take(kLengthExtra[symbol - 257], lengthExtra)) return false;
            int distanceSymbol = distanceCode.decode(bits_, unused);
            if (distanceSymbol < 0) return false;
            if (unused)
                note(distanceCode.shape() == DeflateCode::Shape::empty ? InflateDifference::emptyDistanceCode
                                                                       : InflateDifference::unusedDistanceCodeword);
            if (distanceSymbol > 29) {
                note(InflateDifference::reservedDistanceCode);
                distanceSymbol = 29;
            }
            if (!bits_.take(kDistanceExtra[distanceSymbol], distanceExtra)) return false;
            if (kDistanceBase[distanceSymbol] + distanceExtra > walk_.outputBytes) return false;
            walk_.outputBytes += kLengthBase[symbol - 257] + lengthExtra;
        }
    }

    DeflateBitReader bits_;
    uint32_t block_ = 0;
    DeflateWalk walk_;
};

} // namespace

DeflateWalk walkDeflateAsLibdeflate(const uint8_t* data, size_t size) { return Walker(data, size).run(); }

bool inflateDifferencesAreListed(const DeflateWalk& walk, const char* zlibMessage) {
    if (!walk.libdeflateReadsIt || walk.differences.empty() || zlibMessage == nullptr ||
        std::strcmp(zlibMessageFor(walk.differences.front().kind), zlibMessage) != 0)
        return false;
    for (const InflateDifferenceSeen& seen : walk.differences) {
        bool listed = false;
        for (const KnownInflateDifference& known : kKnownInflateDifferences)
            listed = listed || (known.kind == seen.kind && (seen.block > 0 || known.inFirstBlock));
        if (!listed) return false;
    }
    return true;
}
