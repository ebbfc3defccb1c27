/*
 * Serves runs of consecutive inflated bytes, either from slots that an inflating thread fills or
 * from a ring refilled on the calling thread. at_ and end_ bound the bytes not yet served. A
 * request that spans slots is joined in the carry.
 */
#include "loaders/internal/PngFilteredRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "loaders/internal/PngInflatingThread.h"
#include "loaders/internal/PngStreamInflater.h"

const uint8_t* PngFilteredRows::nextAcrossSlots(size_t bytes) {
    if (bytes > ringBytes_) return nullptr; // more than the carry holds (holds says so)
    size_t joined = size_t(end_ - at_);
    if (joined == 0) {
        if (!takeSlot()) return nullptr;
        if (size_t(end_ - at_) >= bytes) {
            const uint8_t* rows = at_;
            at_ += bytes;
            return rows;
        }
        joined = size_t(end_ - at_);
    }
    if (!carry_) {
        // Slots of whole groups seldom leave a request across two: the carry is made when one does.
        carry_.reset(static_cast<uint8_t*>(std::malloc(ringBytes_)));
        if (!carry_) return nullptr;
    }
    uint8_t* const carry = carry_.get();
    // Must come before takeSlot: taking the next slot hands this one back to the thread, which may
    // overwrite it.
    std::memmove(carry, at_, joined);
    while (joined < bytes) {
        if (!takeSlot()) return nullptr;
        const size_t taken = std::min(size_t(end_ - at_), bytes - joined);
        std::memcpy(carry + joined, at_, taken);
        joined += taken;
        at_ += taken;
    }
    return carry;
}

bool PngFilteredRows::takeSlot() {
    size_t slotBytes = 0;
    const uint8_t* slot = thread_->take(slotBytes);
    if (slot == nullptr) return false;
    // Slots arrive in stream order, so the running checksum covers the stream up to end_.
    adler32_ = libdeflate_adler32(adler32_, slot, slotBytes);
    at_ = slot;
    end_ = slot + slotBytes;
    return true;
}

bool PngFilteredRows::refill(size_t bytes) {
    const size_t kept = size_t(end_ - at_);
    std::memmove(ring_, at_, kept);
    // With a ring of 100 bytes, 30 kept and 50 uninflated, 50 more are inflated; a request above
    // 80 fails.
    const size_t more = std::min(ringBytes_ - kept, uninflated_);
    if (kept + more < bytes || !inflater_->inflateNext(ring_ + kept, more)) return false;
    uninflated_ -= more;
    at_ = ring_;
    end_ = ring_ + kept + more;
    return true;
}
