#pragma once
// Inflating a deflated ZIP member into its zero-filled buffer of exactly its uncompressed size.

#include <cstdint>

#include "files/ZipRecords.h"

// zlib's raw inflate in one call; the member is good when the final status is not negative.
// Output that falls short of the uncompressed size leaves the rest of the buffer zero.
bool inflateZipMemberWithZlib(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input);

// libdeflate's one-call raw decompress, kept only when it yields exactly the uncompressed size
// and those bytes carry the member's CRC-32; false leaves the buffer zero-filled again.
bool inflateZipMemberWithLibdeflate(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input);

// libdeflate first and zlib for anything it does not settle: the result is zlib's.
bool inflateZipMember(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input);

// The inflater readZipMember uses; tests and the fuzz target compare the two.
using ZipInflater = bool (*)(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input);
