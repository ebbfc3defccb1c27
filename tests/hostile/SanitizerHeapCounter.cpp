// The counting allocator's figures under AddressSanitizer, whose allocator cannot be replaced:
// its malloc and free hooks see every block of the C heap and of operator new.

#include "support/HeapFigures.h"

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

// Called after a block is granted.
void noteMalloc(const volatile void*, size_t size) {
    countingallocator::noteRequest(size);
    countingallocator::noteHeld(int64_t(size));
}

// Called before the block is released, while its size can still be asked.
void noteFree(const volatile void* pointer) {
    if (pointer == nullptr || !__sanitizer_get_ownership(pointer)) return;
    countingallocator::noteHeld(-int64_t(__sanitizer_get_allocated_size(pointer)));
}

// Installed before main, so that every block the test program takes is seen.
const bool installed = __sanitizer_install_malloc_and_free_hooks(noteMalloc, noteFree) != 0;

} // namespace
