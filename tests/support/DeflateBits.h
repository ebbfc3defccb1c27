#pragma once
// Hand-made raw deflate streams, for streams that no encoder writes: the reserved length codes 286
// and 287 and distance codes 30 and 31 in fixed-code blocks, and dynamic block headers with any
// code lengths, code counts and code-length repeats (incomplete, empty or too many codes, repeats
// past the end), with any bits where a codeword goes.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A code-length symbol of a dynamic block header (0-15 a length, 16-18 a repeat) and its extra bits.
struct CodeLengthSymbol {
    uint32_t symbol;
    uint32_t extra = 0;
};

struct DynamicCodes {
    DynamicCodes(std::vector<uint8_t> lengths, std::vector<uint8_t> distances, std::vector<CodeLengthSymbol> symbols = {},
                 std::vector<uint8_t> codeLengthLengths = {})
        : lengthCodeLengths(std::move(lengths)), distanceCodeLengths(std::move(distances)),
          codeLengthSymbols(std::move(symbols)), codeLengthCodeLengths(std::move(codeLengthLengths)) {}
    std::vector<uint8_t> lengthCodeLengths;   // literal/length code lengths; HLIT = their count
    std::vector<uint8_t> distanceCodeLengths; // HDIST = their count
    // The header's code-length symbols; empty: every length written as itself.
    std::vector<CodeLengthSymbol> codeLengthSymbols;
    // The code-length code's 19 lengths, by symbol; empty: a complete code, 0-12 four bits, 13-18 five.
    std::vector<uint8_t> codeLengthCodeLengths;
};

// Canonical Huffman codewords for the lengths (0: no codeword), as deflate assigns them.
inline std::vector<uint32_t> canonicalCodewords(const std::vector<uint8_t>& lengths) {
    uint32_t counts[16] = {}, next[16] = {};
    for (uint8_t length : lengths) ++counts[length];
    counts[0] = 0;
    for (int bits = 1, code = 0; bits < 16; ++bits) {
        code = (code + int(counts[bits - 1])) << 1;
        next[bits] = uint32_t(code);
    }
    std::vector<uint32_t> codewords(lengths.size(), 0);
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0) codewords[symbol] = next[lengths[symbol]]++;
    return codewords;
}

// Blocks one after another; literal(), match() and endOfBlock() use the codes of the block begun last.
class DeflateWriter {
public:
    void storedBlock(bool final, const std::string& bytes) {
        bits(final, 1);
        bits(0, 2);
        if (bitCount % 8 != 0) bits(0, int(8 - bitCount % 8));
        bits(uint32_t(bytes.size()), 16);
        bits(uint32_t(~bytes.size()) & 0xFFFF, 16);
        out += bytes; // on a byte boundary
        bitCount += 8 * bytes.size();
    }
    void fixedBlock(bool final) {
        bits(final, 1);
        bits(1, 2);
        fixed = true;
    }
    void dynamicBlock(bool final, const DynamicCodes& codes) {
        bits(final, 1);
        bits(2, 2);
        bits(uint32_t(codes.lengthCodeLengths.size() - 257), 5);
        bits(uint32_t(codes.distanceCodeLengths.size() - 1), 5);
        // All 19 code-length code lengths.
        static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        std::vector<uint8_t> codeLengthLengths = codes.codeLengthCodeLengths;
        if (codeLengthLengths.empty())
            for (uint32_t symbol = 0; symbol < 19; ++symbol) codeLengthLengths.push_back(symbol < 13 ? 4 : 5);
        bits(19 - 4, 4);
        for (uint8_t symbol : order) bits(codeLengthLengths[symbol], 3);
        const std::vector<uint32_t> codeLengthCodewords = canonicalCodewords(codeLengthLengths);
        std::vector<CodeLengthSymbol> symbols = codes.codeLengthSymbols;
        if (symbols.empty()) {
            for (uint8_t length : codes.lengthCodeLengths) symbols.push_back({length});
            for (uint8_t length : codes.distanceCodeLengths) symbols.push_back({length});
        }
        for (const CodeLengthSymbol& s : symbols) {
            code(codeLengthCodewords[s.symbol], codeLengthLengths[s.symbol]);
            if (s.symbol >= 16) bits(s.extra, s.symbol == 16 ? 2 : s.symbol == 17 ? 3 : 7);
        }
        fixed = false;
        lengthLengths = codes.lengthCodeLengths;
        distanceLengths = codes.distanceCodeLengths;
        lengthCodewords = canonicalCodewords(lengthLengths);
        distanceCodewords = canonicalCodewords(distanceLengths);
    }

    void literal(uint32_t symbol) {
        if (!fixed) code(lengthCodewords[symbol], lengthLengths[symbol]);
        else if (symbol < 144) code(0x30 + symbol, 8);
        else if (symbol < 256) code(0x190 + symbol - 144, 9);
        else if (symbol < 280) code(symbol - 256, 7);
        else code(0xC0 + symbol - 280, 8);
    }
    void distance(uint32_t symbol) {
        if (fixed) code(symbol, 5);
        else code(distanceCodewords[symbol], distanceLengths[symbol]);
    }
    // A length symbol (257-287) with its extra bits, then a distance symbol (0-31) with its own.
    void match(uint32_t lengthSymbol, uint32_t lengthExtra, int lengthExtraBits, uint32_t distanceSymbol,
               uint32_t distanceExtra, int distanceExtraBits) {
        literal(lengthSymbol);
        bits(lengthExtra, lengthExtraBits);
        distance(distanceSymbol);
        bits(distanceExtra, distanceExtraBits);
    }
    void endOfBlock() { literal(256); }
    // Huffman code bits, most significant bit first: a codeword the block's code may not have.
    void code(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits((value >> i) & 1, 1);
    }
    const std::string& bytes() const { return out; }

private:
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++bitCount) {
            if (bitCount % 8 == 0) out.push_back('\0');
            if ((value >> i) & 1) out.back() = char(uint8_t(out.back()) | (1u << (bitCount % 8)));
        }
    }

    std::string out;
    uint64_t bitCount = 0;
    bool fixed = true;
    std::vector<uint8_t> lengthLengths, distanceLengths;
    std::vector<uint32_t> lengthCodewords, distanceCodewords;
};

// One final block with fixed codes.
class FixedDeflateWriter : public DeflateWriter {
public:
    FixedDeflateWriter() { fixedBlock(true); }
    std::string finish() {
        endOfBlock();
        return bytes();
    }
};

} // namespace testsupport
