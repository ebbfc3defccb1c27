#pragma once
// RAR5 archives with stored members, written in the published RAR5 layout: the signature, the
// main archive header, one file header per member (header CRC-32 over the size field and the
// header, data CRC-32 when asked) followed by the member's bytes, and the end-of-archive header.

#include <cstdint>
#include <string>
#include <vector>

#include "support/RarFixture.h"

namespace rar5fixture {

// Variable-length integer: 7 bits per byte, low bits first, high bit = more follows.
inline void putVint(std::string& out, uint64_t value) {
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value != 0) byte |= 0x80;
        out.push_back(char(byte));
    } while (value != 0);
}

// A header block: CRC-32 of the size field and the header, the size, the header.
inline std::string block(const std::string& header) {
    std::string sized;
    putVint(sized, header.size());
    sized += header;
    std::string out;
    rarfixture::put32(out, rarfixture::crc32Of(sized));
    return out + sized;
}

struct Member {
    std::string name;
    std::string data;
    bool withCrc = true;
    uint32_t crc = 0;  // used instead of the data's own CRC-32 when not 0
};

inline Member file(const std::string& name, const std::string& data) { return Member{name, data}; }

inline std::string fileHeader(const Member& member) {
    std::string file;
    putVint(file, 2);                        // file header
    putVint(file, 0x2);                      // header flags: a data area follows
    putVint(file, member.data.size());       // data size
    putVint(file, member.withCrc ? 0x4 : 0); // file flags: data CRC-32 present
    putVint(file, member.data.size());       // unpacked size
    putVint(file, 0100644);                  // attributes: a regular file (Unix mode)
    if (member.withCrc) rarfixture::put32(file, member.crc ? member.crc : rarfixture::crc32Of(member.data));
    putVint(file, 0);                        // compression: version 0, stored
    putVint(file, 1);                        // host OS: Unix
    putVint(file, member.name.size());
    file += member.name;
    return block(file) + member.data;
}

inline std::string archive(const std::vector<Member>& members) {
    std::string out("Rar!\x1A\x07\x01\x00", 8);
    std::string main;
    putVint(main, 1);  // main archive header
    putVint(main, 0);  // header flags
    putVint(main, 0);  // archive flags
    out += block(main);
    for (const Member& member : members) out += fileHeader(member);
    std::string end;
    putVint(end, 5);  // end of archive
    putVint(end, 0);
    putVint(end, 0);
    return out + block(end);
}

} // namespace rar5fixture
