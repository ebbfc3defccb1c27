#pragma once
// The counting allocator's bookkeeping, shared by the ways of watching the heap: the malloc
// replacements of CountingAllocator.cpp and the sanitizer hooks of tests/hostile.

#include <cstddef>
#include <cstdint>

namespace countingallocator {

// A request of size bytes (granted or not).
void noteRequest(size_t size);
// Bytes held grew (or, when negative, shrank) by delta.
void noteHeld(int64_t delta);

} // namespace countingallocator
