#pragma once
// Byte-built ZIP archives for the ZIP source's tests: every field can be set, so damaged and
// hostile archives are written as easily as sound ones.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "support/LittleEndian.h"

namespace zipfixture {

using littleendian::put16;
using littleendian::put32;

inline uint32_t crc32Of(const std::string& bytes) {
    return static_cast<uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Raw deflate data (no zlib header or trailer), as ZIP stores it.
inline std::string rawDeflate(const std::string& bytes, int level = Z_DEFAULT_COMPRESSION) {
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct Member {
    std::string name;
    std::string data;               // the uncompressed content
    uint16_t method = 0;            // 0 stored, 8 deflated (compressed here), others stored raw
    std::string extra;              // extra field, in both headers
    bool separateLocalExtra = false;
    std::string localExtra;         // the local header's own extra field, when separate
    std::string comment;            // file comment in the central record
    uint16_t flags = 0;             // general purpose flags, in both headers
    // Overrides for damaged archives; the defaults give a sound member.
    bool overrideCrc = false;
    uint32_t crc = 0;
    bool overrideSizes = false;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    bool zeroLocalSizes = false;    // sizes only in the central record (data descriptor style)
    uint32_t localSignature = 0x04034b50;
    uint32_t centralSignature = 0x02014b50;
    std::string payloadOverride;    // written as the member data instead of the computed one
    bool usePayloadOverride = false;
};

struct Layout {
    explicit Layout(std::vector<Member> list = {}) : members(std::move(list)) {}
    std::vector<Member> members;
    std::string archiveComment;
    bool overrideDirectoryOffset = false;
    uint32_t directoryOffset = 0;
    bool omitEndRecord = false;
    std::string prefix;             // bytes before the first local header
};

// The archive bytes for a layout.
inline std::string build(const Layout& layout) {
    std::string out = layout.prefix;
    std::string directory;
    for (const Member& member : layout.members) {
        std::string payload = member.method == 8 ? rawDeflate(member.data) : member.data;
        if (member.usePayloadOverride) payload = member.payloadOverride;
        uint32_t crc = member.overrideCrc ? member.crc : crc32Of(member.data);
        uint32_t compressed = member.overrideSizes ? member.compressedSize : uint32_t(payload.size());
        uint32_t uncompressed = member.overrideSizes ? member.uncompressedSize : uint32_t(member.data.size());
        uint32_t localOffset = uint32_t(out.size());

        put32(out, member.localSignature);
        put16(out, 20);
        put16(out, member.flags | (member.zeroLocalSizes ? 0x0008 : 0));
        put16(out, member.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, member.zeroLocalSizes ? 0 : crc);
        put32(out, member.zeroLocalSizes ? 0 : compressed);
        put32(out, member.zeroLocalSizes ? 0 : uncompressed);
        const std::string& localExtra = member.separateLocalExtra ? member.localExtra : member.extra;
        put16(out, uint32_t(member.name.size()));
        put16(out, uint32_t(localExtra.size()));
        out += member.name;
        out += localExtra;
        out += payload;
        if (member.zeroLocalSizes) {
            put32(out, 0x08074b50);
            put32(out, crc);
            put32(out, compressed);
            put32(out, uncompressed);
        }

        put32(directory, member.centralSignature);
        put16(directory, 0x031E);
        put16(directory, 20);
        put16(directory, member.flags | (member.zeroLocalSizes ? 0x0008 : 0));
        put16(directory, member.method);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, compressed);
        put32(directory, uncompressed);
        put16(directory, uint32_t(member.name.size()));
        put16(directory, uint32_t(member.extra.size()));
        put16(directory, uint32_t(member.comment.size()));
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, localOffset);
        directory += member.name;
        directory += member.extra;
        directory += member.comment;
    }
    uint32_t directoryOffset = layout.overrideDirectoryOffset ? layout.directoryOffset : uint32_t(out.size());
    out += directory;
    if (layout.omitEndRecord) return out;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(layout.members.size()));
    put16(out, uint32_t(layout.members.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, uint32_t(layout.archiveComment.size()));
    out += layout.archiveComment;
    return out;
}

inline Member stored(const std::string& name, const std::string& data) {
    Member member;
    member.name = name;
    member.data = data;
    return member;
}

inline Member deflated(const std::string& name, const std::string& data) {
    Member member = stored(name, data);
    member.method = 8;
    return member;
}

// Bytes that deflate well but are not trivially repetitive.
inline std::string sampleText(size_t size, unsigned seed = 1) {
    std::string text;
    text.reserve(size);
    unsigned state = seed;
    static const char* words[] = {"shadow ", "volume ", "stencil ", "torus ", "light ", "edge\n"};
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += words[(state >> 16) % 6];
    }
    text.resize(size);
    return text;
}

} // namespace zipfixture

namespace zipfixture {
inline std::string zipOf(std::vector<Member> members) {
    Layout layout;
    layout.members = std::move(members);
    return build(layout);
}
} // namespace zipfixture
