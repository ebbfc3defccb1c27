#pragma once
// RAR archives with stored members, written in the published RAR 1.5-4.x block layout: the
// marker block, the archive header, one file header (with its CRC) per member followed by the
// member's bytes, and the end-of-archive block.

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "support/LittleEndian.h"

namespace rarfixture {

constexpr uint16_t kLongBlock = 0x8000;      // a data area follows the header
constexpr uint16_t kFileEncrypted = 0x0004;
constexpr uint16_t kFileDirectory = 0x00E0;
constexpr uint16_t kArchiveSolid = 0x0008;
constexpr uint8_t kMethodStore = 0x30;

using littleendian::put16;
using littleendian::put32;
using littleendian::put8;

inline uint32_t crc32Of(const std::string& bytes) {
    return static_cast<uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A block: its CRC is the low 16 bits of the CRC-32 of everything after the CRC field.
inline std::string block(const std::string& afterCrc) {
    std::string out;
    put16(out, crc32Of(afterCrc) & 0xFFFF);
    return out + afterCrc;
}

struct Member {
    std::string name;
    std::string data;
    uint16_t flags = 0;
    bool badCrc = false;
    uint8_t hostSystem = 3;  // Unix
    uint32_t attributes = 0100644;
};

inline Member file(const std::string& name, const std::string& data) {
    Member member;
    member.name = name;
    member.data = data;
    return member;
}

inline Member directory(const std::string& name) {
    Member member;
    member.name = name;
    member.flags = kFileDirectory;
    member.attributes = 040755;
    return member;
}

inline std::string fileHeader(const Member& member) {
    std::string header;
    put8(header, 0x74);
    put16(header, kLongBlock | member.flags);
    put16(header, 32 + uint32_t(member.name.size()));
    put32(header, uint32_t(member.data.size()));  // packed size: stored
    put32(header, uint32_t(member.data.size()));  // unpacked size
    put8(header, member.hostSystem);
    put32(header, member.badCrc ? ~crc32Of(member.data) : crc32Of(member.data));
    put32(header, 0x5A8C6B21);                    // 2025-04-12 13:25:02, MS-DOS form
    put8(header, 20);                             // unpack version 2.0
    put8(header, kMethodStore);
    put16(header, uint32_t(member.name.size()));
    put32(header, member.attributes);
    header += member.name;
    return block(header) + member.data;
}

inline std::string archive(const std::vector<Member>& members, uint16_t archiveFlags = 0,
                           bool endBlock = true) {
    std::string out("Rar!\x1A\x07\x00", 7);
    std::string main;
    put8(main, 0x73);
    put16(main, archiveFlags);
    put16(main, 13);
    put16(main, 0);
    put32(main, 0);
    out += block(main);
    for (const Member& member : members) out += fileHeader(member);
    if (endBlock) {
        std::string end;
        put8(end, 0x7B);
        put16(end, 0x4000);
        put16(end, 7);
        out += block(end);
    }
    return out;
}

} // namespace rarfixture
