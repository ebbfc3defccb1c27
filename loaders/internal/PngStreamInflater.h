#pragma once
// A zlib stream inflated piece by piece with Intel's ISA-L, so that the PNG fast path can take the
// filtered rows a few at a time into a buffer that stays in the cache, where one whole-buffer
// call would need the whole filtered image. The inflater keeps the last 32 KiB of output itself
// between calls, so any buffer may receive each piece. ISA-L checks the zlib header and the
// Adler-32 trailer, or, asked to, leaves both to the caller (who then takes the Adler-32 on
// another thread). It reads data that zlib refuses (incomplete Huffman codes: see
// base/KnownInflateDifferences.h), which the caller must judge before.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct inflate_state;

class PngStreamInflater {
public:
    struct Piece {
        const uint8_t* data;
        size_t size;
    };
    // Who checks the zlib header and the Adler-32: ISA-L, or the caller (the header skipped unread,
    // the trailer's value given by endedCleanly).
    enum class Checks : uint8_t { byIsal, byCaller };
    // stream: the whole zlib stream (header, deflate data, Adler-32), which must outlive the inflater.
    PngStreamInflater(const uint8_t* stream, size_t streamBytes);
    // The stream in pieces, one after another (the image data chunks of a PNG file).
    explicit PngStreamInflater(std::vector<Piece> pieces, Checks checks = Checks::byIsal);
    ~PngStreamInflater();
    PngStreamInflater(const PngStreamInflater&) = delete;
    PngStreamInflater& operator=(const PngStreamInflater&) = delete;

    // Exactly bytes more output bytes into out. False when the data is damaged, the stream ends
    // (or its input runs out) before, or the inflater failed earlier (or could not be made).
    bool inflateNext(uint8_t* out, size_t bytes);

    // After the last expected byte: the final block has ended, the Adler-32 trailer matched (by
    // the caller's checks, exactly four bytes follow the deflate data, and trailer is set to their
    // value), no input is left over and the stream holds not one more output byte.
    bool endedCleanly(uint32_t* trailer = nullptr);

private:
    // Once the unfed input is used up, the next piece that holds bytes (if any) becomes it.
    void takeNextPiece();
    void feedInput();
    bool inputLeft() const;
    bool runToStreamEnd();
    bool takeTrailer(uint32_t& trailer);

    std::unique_ptr<inflate_state> state; // about 100 KiB: on the heap
    std::vector<Piece> pieces;
    size_t nextPiece = 0;
    const uint8_t* unfed = nullptr; // input not yet handed to ISA-L (it counts in 32 bits)
    size_t unfedBytes = 0;
    Checks checks;
    bool failed = false;
};
