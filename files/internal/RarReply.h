#pragma once
// The caller's side of the RAR helper's reply (RarProtocol.h). Everything in it is outside
// input: counts, sizes and names are checked against the kit's limits before anything is
// allocated for them, and a member is handed over only whole and with its stored CRC-32.

#include <cstddef>
#include <cstdint>

#include "files/internal/RarKit.h"

// Where a reply's bytes come from: the helper's pipe, or memory (tests, the fuzz target).
class ReplySource {
public:
    virtual ~ReplySource() = default;
    // Up to count bytes: the count read, 0 at the end of the reply, -1 on failure (a timeout too).
    virtual int64_t read(void* destination, size_t count) = 0;
};

// A listing reply as listArchive answers: the member count and *head set, or 0 with *head left
// as it was when the reply is incomplete or breaks a rule of the protocol.
int readListingReply(ReplySource& source, RarListItem** head);
// A member reply: a new C-heap buffer of size + 1 bytes (the last one zero), or null. The
// buffer starts with room for likelyBytes (the archive's size) and grows as data arrives.
unsigned char* readMemberReply(ReplySource& source, uint32_t& size, size_t likelyBytes);
