#pragma once
// Replies of the RAR helper (files/RarProtocol.h) built byte by byte, whole or broken.

#include <cstdint>
#include <string>
#include <vector>

#include "files/internal/RarProtocol.h"
#include "support/RarFixture.h"

namespace replyfixture {

using namespace rarprotocol;

inline std::string magic() { return std::string(kMagic, sizeof kMagic); }

inline std::string memberFrame(const std::string& name, uint32_t unpackedSize = 0) {
    std::string frame;
    putFrameHeader(frame, kMemberFrame, uint32_t(kMemberFixedSize + name.size()));
    put32(frame, unpackedSize);  // packed size
    put32(frame, unpackedSize);
    put8(frame, 3);              // host system
    put32(frame, 0x12345678);    // file CRC
    put32(frame, 0x5A8C6B21);    // file time
    put8(frame, 29);             // unpack version
    put8(frame, 0x33);           // method
    put32(frame, 0100644);       // attributes
    return frame + name;
}

inline std::string listEnd(uint32_t count) {
    std::string frame;
    putFrameHeader(frame, kListEndFrame, kCountPayloadSize);
    put32(frame, count);
    return frame;
}

inline std::string listing(const std::vector<std::string>& names) {
    std::string reply = magic();
    for (const std::string& name : names) reply += memberFrame(name, uint32_t(name.size()));
    return reply + listEnd(uint32_t(names.size()));
}

inline std::string dataFrame(uint32_t size, bool hasCrc, uint32_t crc) {
    std::string frame;
    putFrameHeader(frame, kDataFrame, kDataPayloadSize);
    put32(frame, size);
    put8(frame, hasCrc ? kDataHasCrc : 0);
    put32(frame, crc);
    return frame;
}

inline std::string dataEnd() {
    std::string frame;
    putFrameHeader(frame, kDataEndFrame, 0);
    return frame;
}

// A whole member reply carrying the data's own CRC-32.
inline std::string member(const std::string& data) {
    return magic() + dataFrame(uint32_t(data.size()), true, rarfixture::crc32Of(data)) + data + dataEnd();
}

} // namespace replyfixture
