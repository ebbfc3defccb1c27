#pragma once
// A hint for large, freshly allocated buffers (pixels, file contents) that are about to be filled
// front to back.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// The first touch of a fresh buffer costs one page fault per 4 KiB page, which dominates the
// decoding of a large image; transparent huge pages, where the system grants them on request,
// cut that 512-fold. Only the whole 2 MiB pages inside the buffer are advised; contents and
// ownership are untouched, and where the hint is not honoured nothing changes.
inline void adviseHugePages(uint8_t* buffer, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    if (buffer == nullptr || bytes < 2 * kHugePage) return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(kHugePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)bytes;
#endif
}

// The buffer's pages faulted in at once, writable (their contents unchanged), where each first
// write would fault on its own; nothing where the system cannot (before Linux 5.14).
inline void prefaultPages(uint8_t* buffer, size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr uintptr_t kPage = 4096;
    if (buffer == nullptr || bytes == 0) return;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(buffer) & ~(kPage - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(buffer) + bytes;
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)buffer;
    (void)bytes;
#endif
}
