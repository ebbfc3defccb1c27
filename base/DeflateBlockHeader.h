#pragma once
// Raw deflate data read the way libdeflate 1.14 or Intel ISA-L 2.30 reads it, with note kept of
// every point where zlib reads it otherwise: the bits, the Huffman codes (libdeflate accepts an
// empty code and a code of one 1-bit codeword, whose other codeword it reads as the same symbol;
// ISA-L accepts any incomplete code and refuses its unused codewords; zlib rejects an incomplete
// code other than one 1-bit codeword, and any use of a missing codeword) and a dynamic block's
// header (libdeflate takes up to 288 literal/length and 32 distance codes and code-length repeats
// past the last code; zlib and ISA-L refuse them). The fast readers trust libdeflate or ISA-L
// with a stream only when its first block passes deflateFirstBlockReadsAsZlib;
// base/KnownInflateDifferences.h lists what remains.

#include <cstddef>
#include <cstdint>

// Bits least significant first, refilled a byte at a time; reading past the end fails.
class DeflateBitReader {
public:
    DeflateBitReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    // The next count (at most 32) bits; false, taking nothing, when the data holds fewer.
    bool take(int count, uint32_t& value) {
        if (!fill(count)) return false;
        value = uint32_t(buffer_ & ((uint64_t(1) << count) - 1));
        drop(count);
        return true;
    }
    // Up to count (at most 32) bits without taking them, zeros past the end; bitsHeld() says how
    // many are real.
    uint32_t peek(int count) {
        fill(count);
        return uint32_t(buffer_ & ((uint64_t(1) << count) - 1));
    }
    int bitsHeld() const { return held_; }
    void drop(int count) {
        buffer_ >>= count;
        held_ -= count;
    }
    // To the next byte boundary, as a stored block starts.
    void alignToByte() { drop(held_ % 8); }
    // Bytes taken so far, a partly taken one included.
    size_t bytesTaken() const { return position_ - size_t(held_ / 8); }

private:
    bool fill(int count) {
        if (held_ >= count) return true;
        if (size_ - position_ >= 8) {
            uint64_t next = 0;
            for (int i = 7; i >= 0; --i) next = next << 8 | data_[position_ + size_t(i)];
            const int bytes = (63 - held_) / 8;
            buffer_ |= next << held_;
            held_ += 8 * bytes;
            position_ += size_t(bytes);
            buffer_ &= (uint64_t(1) << held_) - 1;
        }
        while (held_ <= 56 && position_ < size_) {
            buffer_ |= uint64_t(data_[position_++]) << held_;
            held_ += 8;
        }
        return held_ >= count;
    }

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    uint64_t buffer_ = 0;
    int held_ = 0;
};

// A canonical Huffman code over up to 320 symbols with codewords of 1-15 bits.
class DeflateCode {
public:
    enum class Shape : uint8_t {
        complete,
        empty,        // no codeword: libdeflate reads symbol 0 from one bit, zlib refuses any use
        oneCodeword,  // one 1-bit codeword: libdeflate reads its other codeword as the same symbol
        incomplete,   // any other incomplete code: libdeflate and zlib refuse it, ISA-L reads it
        overfull,     // all three refuse it
    };
    static constexpr int kMaxSymbols = 320;
    static constexpr int kMaxLength = 15;

    // The shape of the code of lengths[0..count) (count at most kMaxSymbols, each length at most
    // kMaxLength), without building it.
    static Shape shapeOf(const uint8_t* lengths, int count);
    // The code itself (none for an overfull one).
    Shape build(const uint8_t* lengths, int count);
    Shape shape() const { return shape_; }

    // The next symbol as libdeflate decodes it, or -1 where it refuses (no such codeword, or the
    // data ends); unusedCodeword is set when the codeword is one that zlib has no symbol for.
    // An incomplete code's missing codewords give -1 (ISA-L refuses them).
    int decode(DeflateBitReader& bits, bool& unusedCodeword) const {
        unusedCodeword = false;
        if (shape_ == Shape::complete || shape_ == Shape::incomplete) {
            const uint16_t entry = table_[bits.peek(tableBits_)];
            if (entry != 0 && (entry & 15) <= bits.bitsHeld()) {
                bits.drop(entry & 15);
                return entry >> 4;
            }
        }
        return decodeOther(bits, unusedCodeword);
    }

private:
    static constexpr int kTableBits = 10;
    int decodeOther(DeflateBitReader& bits, bool& unusedCodeword) const;
    int decodeLong(DeflateBitReader& bits) const;

    Shape shape_ = Shape::overfull;
    int tableBits_ = 1; // the longest codeword's length, at most kTableBits
    uint16_t counts_[kMaxLength + 1] = {};
    uint16_t sorted_[kMaxSymbols];
    // For a codeword of at most tableBits_ bits (read least significant first): symbol << 4 |
    // length; 0 for a longer one.
    uint16_t table_[1 << kTableBits];
};

// The inflaters that the fast readers may hand a stream to instead of zlib.
enum class Inflater : uint8_t { libdeflate, isal };

// A dynamic block's header as libdeflate (or ISA-L) reads it: its code lengths (the
// literal/length code's, then the distance code's) and the shapes of its codes.
struct DynamicBlockHeader {
    int lengthCodes = 0;   // HLIT + 257
    int distanceCodes = 0; // HDIST + 1
    bool repeatPastEnd = false;
    DeflateCode::Shape codeLengthShape = DeflateCode::Shape::overfull;
    DeflateCode::Shape lengthShape = DeflateCode::Shape::overfull;
    DeflateCode::Shape distanceShape = DeflateCode::Shape::overfull;
    // Room for a repeat that starts at the last code and runs the longest (138 zeros).
    uint8_t lengths[288 + 32 + 138];
};

// Reads the header after the block type bits; false where libdeflate refuses it (the data ends,
// a code it cannot build, a repeat with nothing before it). As ISA-L, incomplete codes are read
// too (the code-length code's used to read the lengths); its other refusals are the caller's to
// make from the header (zlibObjectionToHeader).
bool readDynamicBlockHeader(DeflateBitReader& bits, DynamicBlockHeader& header,
                            Inflater inflater = Inflater::libdeflate);

// Where zlib refuses a header that libdeflate reads (null where it reads it too), as zlib's
// message says.
const char* zlibObjectionToHeader(const DynamicBlockHeader& header);

// Whether the stream's first block holds nothing at its header that libdeflate or ISA-L and zlib
// read differently: true for a stored or fixed-code block (and a block type none reads), for a
// dynamic block only when libdeflate and zlib read its header, its code-length and literal/length
// codes are complete, and its distance code is complete, empty with no length code, or of one
// codeword. The last is left to libdeflate, a listed difference, because encoders write it (the
// Rust png crate's, for runs at distance 1) and zlib inflates slower; ISA-L reads it as zlib
// does. An incomplete code, which ISA-L alone reads, is among the rest. A false sends the stream
// to zlib, which decides.
bool deflateFirstBlockReadsAsZlib(const uint8_t* data, size_t size);
