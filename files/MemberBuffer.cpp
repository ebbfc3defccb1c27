#include "files/internal/MemberBuffer.h"

#include <algorithm>
#include <cstdlib>

#include <libdeflate.h>

#include "base/HugePageAdvice.h"

namespace {

constexpr size_t kInitialBytes = 1 << 20;

} // namespace

bool MemberBuffer::start(uint32_t size, size_t likelyBytes) {
    size_ = size;
    filled_ = 0;
    crc_ = 0;
    capacity_ = std::min<size_t>(size, std::max(kInitialBytes, likelyBytes));
    buffer_.reset(static_cast<unsigned char*>(std::malloc(capacity_ + 1)));
    adviseHugePages(buffer_.get(), capacity_);
    return buffer_ != nullptr;
}

uint8_t* MemberBuffer::room(size_t& room) {
    room = 0;
    if (!buffer_ || filled_ >= size_) return nullptr;
    if (filled_ == capacity_) {
        const size_t grown = std::min(size_, capacity_ * 2);
        auto* larger = static_cast<unsigned char*>(std::realloc(buffer_.get(), grown + 1));
        if (larger == nullptr) return nullptr;
        buffer_.release();
        buffer_.reset(larger);
        capacity_ = grown;
        // Filled front to back as the data arrives, so the hint pays for a large member.
        adviseHugePages(buffer_.get(), capacity_);
    }
    room = capacity_ - filled_;
    return buffer_.get() + filled_;
}

unsigned char* MemberBuffer::finish(bool hasCrc, uint32_t crc) {
    if (!buffer_ || filled_ != size_) return nullptr;
    if (hasCrc && crc_ != crc) return nullptr;
    buffer_.get()[size_] = 0;
    return buffer_.release();
}

void MemberBuffer::filled(size_t count) {
    // Summed while the bytes are fresh in the cache, as they arrive.
    crc_ = libdeflate_crc32(crc_, buffer_.get() + filled_, count);
    filled_ += count;
}
