/*
 * Decodes the byte stream a RAR helper sends back for one request, either into a linked list of
 * members or into one member's bytes. Both readers take the magic first, then frames made of a
 * type and a payload size, and check sizes against their limits before allocating by them. Nothing
 * reaches the caller until the closing frame has been read, which also leaves the source where a
 * kept helper's next reply begins.
 */
#include "files/internal/RarReply.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/ByteReader.h"
#include "files/internal/MemberBuffer.h"
#include "files/internal/RarProtocol.h"

namespace {

using namespace rarprotocol;

// Loops because one read may give fewer bytes than asked: for 9 bytes, reads of 5 and then 4
// succeed. The end of the source or an error before the last byte fails the whole call.
bool readExactly(ReplySource& source, void* destination, size_t count) {
    auto* out = static_cast<uint8_t*>(destination);
    while (count > 0) {
        const int64_t got = source.read(out, count);
        // A count above what was asked would wrap the unsigned remainder and let the loop write
        // past the destination.
        if (got <= 0 || uint64_t(got) > count) return false;
        out += got;
        count -= size_t(got);
    }
    return true;
}

bool readMagic(ReplySource& source) {
    char magic[sizeof kMagic];
    return readExactly(source, magic, sizeof magic) && std::memcmp(magic, kMagic, sizeof kMagic) == 0;
}

struct FrameHeader {
    uint8_t type = 0;
    uint32_t payloadSize = 0;
};

// One type byte comes first, then the payload size as a little-endian 32-bit number. The size is
// still unchecked on return, so the callers must bound it.
bool readFrameHeader(ReplySource& source, FrameHeader& header) {
    uint8_t bytes[kFrameHeaderSize];
    if (!readExactly(source, bytes, sizeof bytes)) return false;
    header.type = bytes[0];
    header.payloadSize = readU32le(bytes + 1);
    return true;
}

// One listed member from its payload; null when the name holds a zero byte or no memory.
RarListItem* itemFrom(const std::vector<uint8_t>& payload) {
    // The caller has already refused payloads shorter than kMemberFixedSize; one of those would
    // wrap this subtraction.
    const size_t nameSize = payload.size() - kMemberFixedSize;
    const uint8_t* name = payload.data() + kMemberFixedSize;
    // A zero byte inside the name would end the C string before nameSize.
    if (nameSize > 0 && std::memchr(name, 0, nameSize) != nullptr) return nullptr;
    // The zero fill leaves next null, so the item ends the list until another is linked to it.
    std::unique_ptr<RarListItem, RarListDeleter> item(static_cast<RarListItem*>(std::calloc(1, sizeof(RarListItem))));
    if (!item) return nullptr;
    item->name = static_cast<char*>(std::malloc(nameSize + 1));
    if (item->name == nullptr) return nullptr;
    if (nameSize > 0) std::memcpy(item->name, name, nameSize);
    item->name[nameSize] = '\0';
    item->nameSize = static_cast<uint16_t>(nameSize);
    // These calls follow the payload's layout, 4 + 4 + 1 + 4 + 4 + 1 + 1 + 4 bytes, so their order
    // must not change.
    ByteReader fields(payload.data(), kMemberFixedSize);
    item->packedSize = fields.u32le();
    item->unpackedSize = fields.u32le();
    item->hostSystem = fields.u8();
    item->fileCrc = fields.u32le();
    item->fileTime = fields.u32le();
    item->unpackVersion = fields.u8();
    item->method = fields.u8();
    item->attributes = fields.u32le();
    return item.release();
}

} // namespace

// Returns the number of members, or 0 on failure, in which case *head is left untouched and the
// items built so far are destroyed.
int readListingReply(ReplySource& source, RarListItem** head) {
    if (head == nullptr || !readMagic(source)) return 0;
    std::unique_ptr<RarListItem, RarListDeleter> first;
    // Points to the next field of the last item, so appending needs no walk; null while the list
    // is empty.
    RarListItem** tail = nullptr;
    uint32_t count = 0;
    uint64_t nameBytes = 0;
    std::vector<uint8_t> payload;
    for (;;) {
        FrameHeader frame;
        if (!readFrameHeader(source, frame)) return 0;
        if (frame.type == kListEndFrame) {
            uint8_t listed[kCountPayloadSize];
            if (frame.payloadSize != kCountPayloadSize || !readExactly(source, listed, sizeof listed)) return 0;
            // The helper's own count must agree: three members closed by a count of 4 fail. An
            // empty listing fails too, since 0 is the failure result.
            if (count == 0 || readU32le(listed) != count) return 0;
            *head = first.release();
            return int(count);
        }
        if (frame.type != kMemberFrame || frame.payloadSize < kMemberFixedSize) return 0;
        const uint32_t nameSize = frame.payloadSize - uint32_t(kMemberFixedSize);
        // Checked before the payload is resized, so a frame cannot claim more memory than the
        // limits allow.
        if (nameSize > kMaxNameBytes || count == kMaxMembers || nameBytes + nameSize > kMaxListedNameBytes) return 0;
        payload.resize(frame.payloadSize);
        if (!readExactly(source, payload.data(), payload.size())) return 0;
        RarListItem* item = itemFrom(payload);
        if (item == nullptr) return 0;
        if (tail == nullptr) first.reset(item);
        else *tail = item;
        tail = &item->next;
        ++count;
        nameBytes += nameSize;
    }
}

// On success the caller owns the returned buffer; on failure the result is null and size stays 0.
unsigned char* readMemberReply(ReplySource& source, uint32_t& size, size_t likelyBytes) {
    size = 0;
    FrameHeader frame;
    uint8_t fields[kDataPayloadSize];
    if (!readMagic(source) || !readFrameHeader(source, frame) || frame.type != kDataFrame ||
        frame.payloadSize != kDataPayloadSize || !readExactly(source, fields, sizeof fields))
        return nullptr;
    const uint32_t memberSize = readU32le(fields);
    const bool hasCrc = (fields[4] & kDataHasCrc) != 0;
    const uint32_t crc = readU32le(fields + 5);
    if (memberSize > kMaxMemberBytes) return nullptr;
    MemberBuffer member;
    if (!member.start(memberSize, likelyBytes)) return nullptr;
    while (member.missing() > 0) {
        size_t room = 0;
        uint8_t* destination = member.room(room);
        if (destination == nullptr) return nullptr;
        // Never asks for more than the member still lacks, or the read could swallow the start of
        // the end frame.
        const size_t wanted = room < member.missing() ? room : member.missing();
        const int64_t got = source.read(destination, wanted);
        if (got <= 0 || uint64_t(got) > wanted) return nullptr;
        member.filled(size_t(got));
    }
    // The end frame says libarchive's own checks passed after the last byte.
    if (!readFrameHeader(source, frame) || frame.type != kDataEndFrame || frame.payloadSize != 0) return nullptr;
    unsigned char* data = member.finish(hasCrc, crc);
    if (data != nullptr) size = memberSize;
    return data;
}
