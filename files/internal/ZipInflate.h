#pragma once
// Inflating a deflated ZIP member into its zero-filled buffer of exactly its uncompressed size.

#include <cstdint>

#include "files/ZipRecords.h"

struct libdeflate_decompressor;

// libdeflate's decompressor, made on first use and kept: a source inflates all its members with
// one, which then also builds the tables of deflate's fixed codes only once.
class ZipDecompressor {
public:
    ZipDecompressor() = default;
    ~ZipDecompressor();
    ZipDecompressor(const ZipDecompressor&) = delete;
    ZipDecompressor& operator=(const ZipDecompressor&) = delete;
    // Null when it cannot be allocated.
    libdeflate_decompressor* get();

private:
    libdeflate_decompressor* decompressor_ = nullptr;
};

// zlib's raw inflate in one call; the member is good when the final status is not negative.
// Output that falls short of the uncompressed size leaves the rest of the buffer zero.
bool inflateZipMemberWithZlib(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input);

// libdeflate's one-call raw decompress, kept only when it yields exactly the uncompressed size
// and those bytes carry the member's CRC-32; false leaves the buffer zero-filled again.
bool inflateZipMemberWithLibdeflate(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input);
bool inflateZipMemberWithLibdeflate(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input,
                                    ZipDecompressor& decompressor);

// libdeflate first and zlib for anything it does not settle: the result is zlib's.
bool inflateZipMember(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input);
// The same with a kept decompressor.
bool inflateZipMember(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input,
                      ZipDecompressor& decompressor);

// The inflater readZipMember uses; tests and the fuzz target compare the two.
using ZipInflater = bool (*)(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input);
