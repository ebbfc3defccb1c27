/*
 * Replaces the C allocation functions: each allocating one notes the requested size, forwards to
 * glibc and notes the change in usable bytes held, while free takes a block's bytes off. The other
 * aligned variants go through memalign, so their requests are counted once.
 */
#include "support/CountingAllocator.h"
#include "support/HeapFigures.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <malloc.h>

// glibc's own entry points, which the replacements below forward to.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

using countingallocator::noteHeld;
using countingallocator::noteRequest;

// Usable rather than requested size, because free is given no size and must take off what was
// added.
int64_t usable(void* pointer) { return pointer ? int64_t(malloc_usable_size(pointer)) : 0; }

void* track(void* pointer) {
    noteHeld(usable(pointer));
    return pointer;
}

} // namespace

extern "C" {

void* malloc(size_t size) {
    noteRequest(size);
    return track(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
    size_t total = 0;
    // An overflowing product is noted as SIZE_MAX, the largest possible request.
    noteRequest(__builtin_mul_overflow(count, size, &total) ? SIZE_MAX : total);
    return track(__libc_calloc(count, size));
}

void* realloc(void* pointer, size_t size) {
    noteRequest(size);
    // Read before the call, which may release the old block.
    const int64_t before = usable(pointer);
    void* moved = __libc_realloc(pointer, size);
    // After a failure the old block is still held, so nothing is noted; a null result for size 0
    // means it was freed.
    if (moved != nullptr || size == 0) noteHeld(usable(moved) - before);
    return moved;
}

void free(void* pointer) {
    noteHeld(-usable(pointer));
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size) {
    noteRequest(size);
    return track(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** result, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* pointer = memalign(alignment, size);
    if (pointer == nullptr && size != 0) return ENOMEM;
    *result = pointer;
    return 0;
}

} // extern "C"
