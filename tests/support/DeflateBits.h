#pragma once
// Hand-made raw deflate streams with fixed Huffman codes, for streams that no encoder writes:
// the reserved length codes 286 and 287 and the reserved distance codes 30 and 31.

#include <cstdint>
#include <string>

namespace testsupport {

class FixedDeflateWriter {
public:
    // A final block with fixed codes.
    FixedDeflateWriter() {
        bits(1, 1);
        bits(1, 2);
    }

    void literal(uint32_t symbol) {
        if (symbol < 144) code(0x30 + symbol, 8);
        else if (symbol < 256) code(0x190 + symbol - 144, 9);
        else if (symbol < 280) code(symbol - 256, 7);
        else code(0xC0 + symbol - 280, 8);
    }
    // A length symbol (257-287) with its extra bits, then a distance symbol (0-31) with its own.
    void match(uint32_t lengthSymbol, uint32_t lengthExtra, int lengthExtraBits, uint32_t distanceSymbol,
               uint32_t distanceExtra, int distanceExtraBits) {
        literal(lengthSymbol);
        bits(lengthExtra, lengthExtraBits);
        code(distanceSymbol, 5);
        bits(distanceExtra, distanceExtraBits);
    }
    std::string finish() {
        literal(256);
        return out;
    }

private:
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++bitCount) {
            if (bitCount % 8 == 0) out.push_back('\0');
            if ((value >> i) & 1) out.back() = char(uint8_t(out.back()) | (1u << (bitCount % 8)));
        }
    }
    // Huffman codes go most significant bit first.
    void code(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits((value >> i) & 1, 1);
    }

    std::string out;
    uint64_t bitCount = 0;
};

} // namespace testsupport
