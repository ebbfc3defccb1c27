#pragma once
// An extracted RAR member on its way into a C-heap buffer: beyond what the archive's own size
// makes likely, the buffer grows as the data arrives (so a small archive claiming a huge member
// costs no huge allocation), and is handed
// over only whole, with one zero byte after it, and with the CRC-32 its header stores.

#include <cstddef>
#include <cstdint>

#include "base/HeapBuffer.h"

class MemberBuffer {
public:
    // Starts a member of `size` bytes (at most the kit's member limit) with room for up to
    // `likelyBytes` at once (the archive's own size: a stored member needs no more); false when
    // no memory.
    bool start(uint32_t size, size_t likelyBytes);
    // Room for the next bytes (room > 0 until the member is full), or null when no memory.
    uint8_t* room(size_t& room);
    // The next `count` bytes of the room now hold data.
    void filled(size_t count);
    size_t missing() const { return size_ - filled_; }
    // The whole member when its CRC-32 is the stored one (or none is stored); null otherwise.
    unsigned char* finish(bool hasCrc, uint32_t crc);

private:
    HeapBuffer<unsigned char> buffer_;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t filled_ = 0;
    uint32_t crc_ = 0;
};
