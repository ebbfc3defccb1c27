/*
 * Keeps the heap figures in atomics, so that threads can report allocations without a lock. The
 * note functions feed them, reset() starts a new span and figures() reports on it.
 */
#include "support/HeapFigures.h"

#include <atomic>

#include "support/CountingAllocator.h"

namespace countingallocator {
namespace {

std::atomic<size_t> largest{0};
std::atomic<int64_t> held{0};
std::atomic<int64_t> heldAtReset{0};
std::atomic<int64_t> peakHeld{0};

} // namespace

void noteRequest(size_t size) {
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void noteHeld(int64_t delta) {
    const int64_t now = held.fetch_add(delta, std::memory_order_relaxed) + delta;
    int64_t seen = peakHeld.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a higher
    // peak.
    while (now > seen && !peakHeld.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void reset() {
    largest.store(0);
    // held itself is not cleared, since blocks from before the reset may still be freed. With 1000
    // held here and a later peak of 1500, the growth is 500.
    const int64_t now = held.load();
    heldAtReset.store(now);
    peakHeld.store(now);
}

Figures figures() {
    Figures result;
    result.largestRequest = largest.load();
    const int64_t growth = peakHeld.load() - heldAtReset.load();
    result.peakHeldGrowth = growth > 0 ? size_t(growth) : 0;
    return result;
}

} // namespace countingallocator
