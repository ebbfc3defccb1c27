#pragma once
// The one list of deflate data that an inflater of the fast readers reads and zlib refuses, which
// they may still serve: libdeflate 1.14 (PNG image data, ZIP members) and Intel ISA-L 2.30 (the
// image data of photo-like PNGs). Each kind can be reached from a sound stream by one changed bit
// that leaves the inflater's output, and so every checksum, as it was, and each is read by one of
// the two only (ISA-L refuses every kind libdeflate reads, libdeflate every kind ISA-L reads). The
// kinds that need a code or a count at a block's header that no sound stream uses are closed in a
// stream's first block (deflateFirstBlockReadsAsZlib sends such a stream to zlib); in later
// blocks they stay listed, since finding a later block's header means decoding every symbol
// before it. The reserved codes of fixed-code blocks and the unused codeword of a one-codeword
// distance code (a code that encoders write) are listed in every block. The tests and the fuzz
// targets walk a stream with walkDeflate (as the inflater that read it) and accept a difference
// from zlib only when inflateDifferencesAreListed says so.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/DeflateBlockHeader.h"

enum class InflateDifference : uint8_t {
    reservedLengthCode,       // length code 286 or 287, read as 285 (258 bytes)
    reservedDistanceCode,     // distance code 30 or 31, read as 29
    tooManyCodes,             // a dynamic header with more than 286 length or 30 distance codes
    repeatPastEnd,            // a code-length repeat running past the last code, the excess dropped
    unusedLengthCodeword,     // the unused codeword of a one-codeword length code (end-of-block alone)
    unusedDistanceCodeword,   // the unused codeword of a one-codeword distance code
    emptyDistanceCode,        // a length with no distance code, read as distance 1 from one bit
    oneCodewordCodeLengthCode, // a code-length code of one 1-bit codeword (libdeflate; never listed)
    // ISA-L's: an incomplete code other than zlib's one 1-bit codeword, its missing codewords unused
    incompleteCodeLengthCode,
    incompleteLengthCode,
    incompleteDistanceCode,
};

struct KnownInflateDifference {
    InflateDifference kind;
    const char* zlibMessage; // what zlib's inflate says of it (z_stream::msg)
    bool inFirstBlock;       // listed in a stream's first block too (not closed there)
    Inflater inflater;       // the one that reads it
};

// The list: a stream that libdeflate or ISA-L reads and zlib refuses may be served only for these,
// and only from the inflater named.
extern const KnownInflateDifference kKnownInflateDifferences[10];

const char* zlibMessageFor(InflateDifference kind);

struct InflateDifferenceSeen {
    InflateDifference kind;
    uint32_t block; // 0 for the stream's first block
};

struct DeflateWalk {
    Inflater inflater = Inflater::libdeflate; // whose reading was walked
    bool libdeflateReadsIt = false; // walked as libdeflate: it reached the final block's end
    bool isalReadsIt = false;       // walked as ISA-L: the same
    size_t outputBytes = 0;
    size_t inputBytes = 0;          // whole bytes taken, the final block's last partial byte included
    size_t farthestDistance = 0;    // the longest distance of a match (zlib, as libpng drives it,
                                    // refuses one beyond the window the zlib header declares)
    std::vector<InflateDifferenceSeen> differences; // in stream order
};

// Every symbol of a raw deflate stream read as the inflater reads it (no output written, distances
// checked against the bytes produced), noting each point that zlib refuses. Stops at the final
// block's end or where the inflater refuses the data.
DeflateWalk walkDeflate(Inflater inflater, const uint8_t* data, size_t size);
inline DeflateWalk walkDeflateAsLibdeflate(const uint8_t* data, size_t size) {
    return walkDeflate(Inflater::libdeflate, data, size);
}

// Whether a stream that the walk's inflater reads and zlib refuses with zlibMessage is a listed
// difference: the walk read it through, zlib's message is that of the walk's first difference,
// and every difference is in the list for that inflater (and not one closed in the first block).
bool inflateDifferencesAreListed(const DeflateWalk& walk, const char* zlibMessage);
