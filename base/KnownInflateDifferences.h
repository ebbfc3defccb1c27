#pragma once
// The one list of deflate data that libdeflate 1.14 reads and zlib refuses, which the fast readers
// (PNG image data, ZIP members) may still serve: each kind can be reached from a sound stream by
// one changed bit that leaves libdeflate's output, and so every checksum, as it was. The kinds
// that need a code or a count at a block's header that no sound stream uses are closed in a
// stream's first block (deflateFirstBlockReadsAsZlib sends such a stream to zlib); in later
// blocks they stay listed, since finding a later block's header means decoding every symbol
// before it. The reserved codes of fixed-code blocks and the unused codeword of a one-codeword
// distance code (a code that encoders write) are listed in every block. The tests and the fuzz
// targets walk a stream with walkDeflateAsLibdeflate and accept a difference from zlib only when
// inflateDifferencesAreListed says so.

#include <cstddef>
#include <cstdint>
#include <vector>

enum class InflateDifference : uint8_t {
    reservedLengthCode,       // length code 286 or 287, read as 285 (258 bytes)
    reservedDistanceCode,     // distance code 30 or 31, read as 29
    tooManyCodes,             // a dynamic header with more than 286 length or 30 distance codes
    repeatPastEnd,            // a code-length repeat running past the last code, the excess dropped
    unusedLengthCodeword,     // the unused codeword of a one-codeword length code (end-of-block alone)
    unusedDistanceCodeword,   // the unused codeword of a one-codeword distance code
    emptyDistanceCode,        // a length with no distance code, read as distance 1 from one bit
    oneCodewordCodeLengthCode // a code-length code of one 1-bit codeword (never listed)
};

struct KnownInflateDifference {
    InflateDifference kind;
    const char* zlibMessage; // what zlib's inflate says of it (z_stream::msg)
    bool inFirstBlock;       // listed in a stream's first block too (not closed there)
};

// The list: a stream that libdeflate reads and zlib refuses may be served only for these.
extern const KnownInflateDifference kKnownInflateDifferences[7];

const char* zlibMessageFor(InflateDifference kind);

struct InflateDifferenceSeen {
    InflateDifference kind;
    uint32_t block; // 0 for the stream's first block
};

struct DeflateWalk {
    bool libdeflateReadsIt = false; // the walk reached the final block's end as libdeflate would
    size_t outputBytes = 0;
    size_t inputBytes = 0;          // whole bytes taken, the final block's last partial byte included
    std::vector<InflateDifferenceSeen> differences; // in stream order
};

// Every symbol of a raw deflate stream read as libdeflate reads it (no output written, distances
// checked against the bytes produced), noting each point that zlib refuses. Stops at the final
// block's end or where libdeflate refuses the data.
DeflateWalk walkDeflateAsLibdeflate(const uint8_t* data, size_t size);

// Whether a stream that libdeflate reads and zlib refuses with zlibMessage is a listed difference:
// the walk read it through, zlib's message is that of the walk's first difference, and every
// difference is in the list (and not one closed in the first block).
bool inflateDifferencesAreListed(const DeflateWalk& walk, const char* zlibMessage);
