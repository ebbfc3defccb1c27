// The counting allocator's figures under AddressSanitizer, whose allocator cannot be replaced:
// its malloc and free hooks see every block of the C heap and of operator new.

#include "CountingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The sanitizer runtime's allocator interface (GCC installs no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
int __sanitizer_get_ownership(const volatile void* pointer);
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}

namespace {

std::atomic<size_t> largest{0};
std::atomic<int64_t> held{0};
std::atomic<int64_t> heldAtReset{0};
std::atomic<int64_t> peakHeld{0};

void noteMalloc(const volatile void*, size_t size) {
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    const int64_t now = held.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
    int64_t peak = peakHeld.load(std::memory_order_relaxed);
    while (now > peak && !peakHeld.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// Called before the block is released, while its size can still be asked.
void noteFree(const volatile void* pointer) {
    if (pointer == nullptr || !__sanitizer_get_ownership(pointer)) return;
    held.fetch_sub(int64_t(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}

const bool installed = __sanitizer_install_malloc_and_free_hooks(noteMalloc, noteFree) != 0;

} // namespace

namespace countingallocator {

void reset() {
    (void)installed;
    largest.store(0);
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
