#pragma once
// How the kit talks to the RAR helper program. A request is one message on the helper's request
// socket: a type byte (list, or extract followed by the member's name), with the archive's open
// descriptor attached. The reply goes back over the reply pipe: the magic, then frames: a type
// byte, a 32-bit little-endian payload length, the payload.
//
// Listing: one member frame per member in archive order, then a listing-end frame with the
// count. Extraction: a data frame (member size, CRC flag, CRC-32), the member's bytes unframed,
// then a data-end frame once libarchive's own checks passed. A failed call sends no end frame.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rarprotocol {

constexpr uint8_t kListRequest = 'L';
constexpr uint8_t kExtractRequest = 'X';

constexpr char kMagic[4] = {'S', 'K', 'R', '1'};
constexpr size_t kFrameHeaderSize = 5;

constexpr uint8_t kMemberFrame = 'M';
constexpr uint8_t kListEndFrame = 'L';
constexpr uint8_t kDataFrame = 'D';
constexpr uint8_t kDataEndFrame = 'E';

// Member payload: packed size, unpacked size (4 each), host system (1), file CRC, file time
// (4 each), unpack version, method (1 each), attributes (4), then the name's bytes.
constexpr size_t kMemberFixedSize = 23;
// Data payload: member size (4), flags (1), stored CRC-32 (4).
constexpr size_t kDataPayloadSize = 9;
constexpr uint8_t kDataHasCrc = 0x01;
constexpr size_t kCountPayloadSize = 4;

// What a reply may hold. A name fits the listing's 16-bit name size; the members' names
// together stay within what a listing is worth holding in memory.
constexpr uint32_t kMaxNameBytes = 65535;
constexpr uint32_t kMaxMembers = 1u << 20;
constexpr uint64_t kMaxListedNameBytes = uint64_t(64) << 20;
// Member bytes plus a trailing zero byte must fit a signed 32-bit count (FileData).
constexpr uint32_t kMaxMemberBytes = 0x7FFFFFFE;

inline void put8(std::string& out, uint32_t value) { out.push_back(static_cast<char>(value & 0xFF)); }
inline void put32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) put8(out, value >> shift);
}
inline void putFrameHeader(std::string& out, uint8_t type, uint32_t payloadSize) {
    put8(out, type);
    put32(out, payloadSize);
}

} // namespace rarprotocol
