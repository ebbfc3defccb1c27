#include "base/DeflateBlockHeader.h"

#include <cstring>

namespace {

uint32_t reversed(uint32_t code, int length) {
    uint32_t out = 0;
    for (int i = 0; i < length; ++i, code >>= 1) out = out << 1 | (code & 1);
    return out;
}

// Codespace in units of the longest codeword.
constexpr uint32_t kWholeCodespace = uint32_t(1) << DeflateCode::kMaxLength;

} // namespace

// The codespace summed straight from the lengths: a count per length would make every symbol wait
// for the one before it of the same length.
DeflateCode::Shape DeflateCode::shapeOf(const uint8_t* lengths, int count) {
    uint32_t used = 0;
    bool oneBit = false;
    for (int symbol = 0; symbol < count; ++symbol) {
        used += lengths[symbol] != 0 ? kWholeCodespace >> lengths[symbol] : 0;
        oneBit = oneBit || lengths[symbol] == 1;
    }
    if (used > kWholeCodespace) return Shape::overfull;
    if (used == 0) return Shape::empty;
    if (used < kWholeCodespace) return oneBit && used == kWholeCodespace / 2 ? Shape::oneCodeword : Shape::incomplete;
    return Shape::complete;
}

DeflateCode::Shape DeflateCode::build(const uint8_t* lengths, int count) {
    std::memset(counts_, 0, sizeof counts_);
    for (int symbol = 0; symbol < count; ++symbol) ++counts_[lengths[symbol]];
    shape_ = shapeOf(lengths, count);
    if (shape_ == Shape::overfull) return shape_;
    uint16_t offsets[kMaxLength + 2] = {};
    for (int length = 1; length <= kMaxLength; ++length) offsets[length + 1] = uint16_t(offsets[length] + counts_[length]);
    for (int symbol = 0; symbol < count; ++symbol)
        if (lengths[symbol] != 0) sorted_[offsets[lengths[symbol]]++] = uint16_t(symbol);
    if (shape_ == Shape::empty) sorted_[0] = 0;
    if (shape_ != Shape::complete && shape_ != Shape::incomplete) return shape_;
    int longest = kMaxLength;
    while (counts_[longest] == 0) --longest;
    tableBits_ = longest < kTableBits ? longest : kTableBits;
    std::memset(table_, 0, sizeof(table_[0]) << tableBits_);
    // The short codewords in the table, each at every index whose low bits are its codeword.
    uint32_t code = 0;
    int index = 0;
    for (int length = 1; length <= tableBits_; ++length, code <<= 1) {
        for (int k = 0; k < counts_[length]; ++k, ++code, ++index) {
            const uint16_t entry = uint16_t(sorted_[index] << 4 | length);
            for (uint32_t at = reversed(code, length); at < (1u << tableBits_); at += 1u << length) table_[at] = entry;
        }
    }
    return shape_;
}

// Empty and one-codeword codes, and the codewords that the table leaves out (longer ones, and an
// incomplete code's missing ones) or that run past the end of the data.
int DeflateCode::decodeOther(DeflateBitReader& bits, bool& unusedCodeword) const {
    if (shape_ == Shape::empty || shape_ == Shape::oneCodeword) {
        uint32_t bit = 0;
        if (!bits.take(1, bit)) return -1;
        unusedCodeword = shape_ == Shape::empty || bit == 1;
        return sorted_[0];
    }
    if (shape_ != Shape::complete && shape_ != Shape::incomplete) return -1;
    if (table_[bits.peek(tableBits_)] != 0) return -1; // a short codeword cut off by the end
    return decodeLong(bits);
}

// A bit at a time, the first codeword of each length against the codeword read so far; a
// codeword past an incomplete code's last one matches at no length.
int DeflateCode::decodeLong(DeflateBitReader& bits) const {
    const uint32_t peeked = bits.peek(kMaxLength);
    int32_t code = 0, first = 0, index = 0;
    for (int length = 1; length <= kMaxLength && length <= bits.bitsHeld(); ++length) {
        code |= int32_t((peeked >> (length - 1)) & 1);
        const int32_t count = counts_[length];
        if (code - first < count) {
            bits.drop(length);
            return sorted_[index + code - first];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

bool readDynamicBlockHeader(DeflateBitReader& bits, DynamicBlockHeader& header, Inflater inflater) {
    auto buildable = [inflater](DeflateCode::Shape shape) {
        return shape != DeflateCode::Shape::overfull &&
               (shape != DeflateCode::Shape::incomplete || inflater == Inflater::isal);
    };
    uint32_t lengthCodes = 0, distanceCodes = 0, codeLengthCodes = 0;
    if (!bits.take(5, lengthCodes) || !bits.take(5, distanceCodes) || !bits.take(4, codeLengthCodes)) return false;
    header.lengthCodes = int(lengthCodes) + 257;
    header.distanceCodes = int(distanceCodes) + 1;
    static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t codeLengthLengths[19] = {};
    for (uint32_t i = 0; i < codeLengthCodes + 4; ++i) {
        uint32_t length = 0;
        if (!bits.take(3, length)) return false;
        codeLengthLengths[order[i]] = uint8_t(length);
    }
    DeflateCode codeLengthCode;
    header.codeLengthShape = codeLengthCode.build(codeLengthLengths, 19);
    if (!buildable(header.codeLengthShape)) return false;
    const int total = header.lengthCodes + header.distanceCodes;
    for (int i = 0; i < total;) {
        bool unused = false;
        const int symbol = codeLengthCode.decode(bits, unused);
        if (symbol < 0 || (unused && inflater == Inflater::isal)) return false;
        if (symbol < 16) {
            header.lengths[i++] = uint8_t(symbol);
            continue;
        }
        if (symbol == 16 && i == 0) return false;
        const int extraBits = symbol == 16 ? 2 : symbol == 17 ? 3 : 7;
        uint32_t extra = 0;
        if (!bits.take(extraBits, extra)) return false;
        const int repeats = int(extra) + (symbol == 16 ? 3 : symbol == 17 ? 3 : 11);
        const uint8_t value = symbol == 16 ? header.lengths[i - 1] : 0;
        header.repeatPastEnd = header.repeatPastEnd || i + repeats > total;
        std::memset(header.lengths + i, value, size_t(repeats));
        i += repeats;
    }
    header.lengthShape = DeflateCode::shapeOf(header.lengths, header.lengthCodes);
    header.distanceShape = DeflateCode::shapeOf(header.lengths + header.lengthCodes, header.distanceCodes);
    return buildable(header.lengthShape) && buildable(header.distanceShape);
}

// In zlib's order of checks.
const char* zlibObjectionToHeader(const DynamicBlockHeader& header) {
    if (header.lengthCodes > 286 || header.distanceCodes > 30) return "too many length or distance symbols";
    if (header.codeLengthShape == DeflateCode::Shape::oneCodeword) return "invalid code lengths set";
    if (header.repeatPastEnd) return "invalid bit length repeat";
    if (header.lengths[256] == 0) return "invalid code -- missing end-of-block";
    return nullptr;
}

bool deflateFirstBlockReadsAsZlib(const uint8_t* data, size_t size) {
    DeflateBitReader bits(data, size);
    uint32_t blockType = 0;
    if (!bits.take(3, blockType)) return false;
    if (blockType >> 1 != 2) return true;
    DynamicBlockHeader header;
    if (!readDynamicBlockHeader(bits, header) || zlibObjectionToHeader(header) != nullptr ||
        header.codeLengthShape != DeflateCode::Shape::complete || header.lengthShape != DeflateCode::Shape::complete)
        return false;
    using Shape = DeflateCode::Shape;
    if (header.distanceShape == Shape::complete || header.distanceShape == Shape::oneCodeword) return true;
    // An empty distance code is read alike only where no length code could ask for a distance.
    for (int symbol = 257; symbol < header.lengthCodes; ++symbol)
        if (header.lengths[symbol] != 0) return false;
    return true;
}
