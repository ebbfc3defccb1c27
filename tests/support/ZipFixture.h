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

inline void put64(std::string& out, uint64_t value) {
    put32(out, uint32_t(value));
    put32(out, uint32_t(value >> 32));
}

constexpr uint32_t kMarker = 0xFFFFFFFF;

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
    // ZIP64: both sizes and the local header offset only in a ZIP64 extra block of the central
    // record (its 32-bit fields 0xFFFFFFFF), the sizes also in one of the local header.
    bool zip64 = false;
    bool overrideSizes64 = false;   // the ZIP64 blocks' sizes, instead of the real ones
    uint64_t compressedSize64 = 0;
    uint64_t uncompressedSize64 = 0;
};

struct Layout {
    explicit Layout(std::vector<Member> list = {}) : members(std::move(list)) {}
    std::vector<Member> members;
    std::string archiveComment;
    bool overrideDirectoryOffset = false;
    uint32_t directoryOffset = 0;
    bool omitEndRecord = false;
    std::string prefix;             // bytes before the first local header
    // A ZIP64 end record and locator before the end record, whose counts, size and offset are
    // then 0xFFFF and 0xFFFFFFFF; made also for a directory beyond 4 GiB. Without it the end
    // record's counts wrap at 65,536.
    bool zip64End = false;
    // Bytes before the archive that its offsets count but build() leaves out (written as a
    // hole): offsets past 4 GiB without 4 GiB of bytes. Members placed beyond 4 GiB get ZIP64
    // offsets.
    uint64_t countedGap = 0;
};

// The ZIP64 extra block of a central record: the fields its 32-bit ones leave to it, in order.
inline std::string zip64Block(const std::vector<uint64_t>& fields) {
    std::string block;
    put16(block, 0x0001);
    put16(block, uint32_t(8 * fields.size()));
    for (uint64_t field : fields) put64(block, field);
    return block;
}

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
        const uint64_t localOffset = layout.countedGap + out.size();
        const uint64_t compressed64 = member.overrideSizes64 ? member.compressedSize64 : compressed;
        const uint64_t uncompressed64 = member.overrideSizes64 ? member.uncompressedSize64 : uncompressed;
        std::string centralExtra, localExtra = member.separateLocalExtra ? member.localExtra : member.extra;
        if (member.zip64) {
            centralExtra = zip64Block({uncompressed64, compressed64, localOffset});
            localExtra = zip64Block({uncompressed64, compressed64}) + localExtra;
            compressed = uncompressed = kMarker;
        } else if (localOffset >= kMarker) {
            centralExtra = zip64Block({localOffset});
        }
        centralExtra += member.extra;

        put32(out, member.localSignature);
        put16(out, 20);
        put16(out, member.flags | (member.zeroLocalSizes ? 0x0008 : 0));
        put16(out, member.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, member.zeroLocalSizes ? 0 : crc);
        put32(out, member.zeroLocalSizes ? 0 : compressed);
        put32(out, member.zeroLocalSizes ? 0 : uncompressed);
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
        put16(directory, uint32_t(centralExtra.size()));
        put16(directory, uint32_t(member.comment.size()));
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, localOffset >= kMarker || member.zip64 ? kMarker : uint32_t(localOffset));
        directory += member.name;
        directory += centralExtra;
        directory += member.comment;
    }
    const uint64_t realDirectoryOffset = layout.countedGap + out.size();
    uint32_t directoryOffset = layout.overrideDirectoryOffset ? layout.directoryOffset : uint32_t(realDirectoryOffset);
    out += directory;
    if (layout.omitEndRecord) return out;
    const bool zip64End = layout.zip64End || realDirectoryOffset >= kMarker;
    uint32_t count = uint32_t(layout.members.size());
    uint32_t directorySize = uint32_t(directory.size());
    if (zip64End) {
        const uint64_t endOffset = layout.countedGap + out.size();
        put32(out, 0x06064b50);
        put64(out, 44);
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, layout.members.size());
        put64(out, layout.members.size());
        put64(out, directory.size());
        put64(out, layout.overrideDirectoryOffset ? layout.directoryOffset : realDirectoryOffset);
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, endOffset);
        put32(out, 1);
        count = 0xFFFF;
        directorySize = kMarker;
        directoryOffset = kMarker;
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, directorySize);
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
