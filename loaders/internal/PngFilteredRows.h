#pragma once
// The PNG fast path's filtered rows, handed to the unfiltering a group at a time, from whichever
// inflater made them (PngFastDecoder.cpp).

#include <cstddef>
#include <cstdint>

#include <libdeflate.h>

#include "base/HeapBuffer.h"

class PngInflatingThread;
class PngStreamInflater;

// Consecutive filtered rows of stride bytes each: their filter types and the bytes after.
template <size_t kRows>
struct PngFilteredRowGroup {
    uint8_t filterTypes[kRows];
    const uint8_t* raws[kRows];
    PngFilteredRowGroup(const uint8_t* filtered, size_t stride) {
        for (size_t k = 0; k < kRows; ++k) {
            filterTypes[k] = filtered[k * stride];
            raws[k] = filtered + k * stride + 1;
        }
    }
};
using PngFourFilteredRows = PngFilteredRowGroup<4>;

// The filtered rows in order, a few at a time: from the whole inflated rows, their Adler-32 taken
// on the way while they are in the cache (a separate pass would read them from memory once more),
// or inflated by ISA-L group by group into a ring that stays in the cache: on this thread (ISA-L
// takes the Adler-32 then), or on one of its own (PngInflatingThread), whose slots are read in
// place, their Adler-32 taken here as each is taken (a request that runs across slots is copied
// together into carry, which holds the largest request).
class PngFilteredRows {
public:
    explicit PngFilteredRows(const uint8_t* whole) : at_(whole) {}
    PngFilteredRows(PngStreamInflater& inflater, uint8_t* ring, size_t ringBytes, size_t totalBytes)
        : at_(ring), end_(ring), ring_(ring), ringBytes_(ringBytes), uninflated_(totalBytes), inflater_(&inflater) {}
    PngFilteredRows(PngInflatingThread& thread, size_t carryBytes)
        : at_(nullptr), ringBytes_(carryBytes), thread_(&thread) {}

    // The next bytes of the rows (for the ring, at most its size), or null when the stream fails.
    const uint8_t* next(size_t bytes) {
        const uint8_t* rows = at_;
        if (thread_ != nullptr) {
            if (size_t(end_ - at_) < bytes) return nextAcrossSlots(bytes);
        } else if (inflater_ == nullptr) {
            adler32_ = libdeflate_adler32(adler32_, rows, bytes);
        } else if (size_t(end_ - at_) < bytes) {
            if (!refill(bytes)) return nullptr;
            rows = at_;
        }
        at_ += bytes;
        return rows;
    }
    uint32_t adler32() const { return adler32_; }
    // Whether next can hand over that many bytes at once.
    bool holds(size_t bytes) const { return (inflater_ == nullptr && thread_ == nullptr) || bytes <= ringBytes_; }

private:
    // The request from the next slot in place when the slot before is used up and the next holds
    // it all, else joined in the carry from as many slots as it runs across.
    const uint8_t* nextAcrossSlots(size_t bytes);
    bool takeSlot();
    // The rows not yet taken go to the ring's start (less than a request) and the ring is filled up
    // behind them.
    bool refill(size_t bytes);

    const uint8_t* at_;
    const uint8_t* end_ = nullptr;
    uint8_t* ring_ = nullptr;
    size_t ringBytes_ = 0, uninflated_ = 0;
    PngStreamInflater* inflater_ = nullptr;
    PngInflatingThread* thread_ = nullptr;
    HeapBuffer<uint8_t> carry_;
    uint32_t adler32_ = 1; // Adler-32 of no bytes
};
