#pragma once
// Peak resident memory of one operation: the high-water mark is reset after the set-up
// (/proc/self/clear_refs, value 5), freed heap memory is given back first, and the peak is read
// back as VmHWM (what getrusage's ru_maxrss reports, but resettable). Meant for a forked child
// that does nothing else.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

namespace benchsupport {

inline long statusKiB(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, std::strlen(field)) == 0) kib = std::strtol(line + std::strlen(field), nullptr, 10);
    std::fclose(status);
    return kib;
}

inline bool resetPeakResident() {
    FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear) return false;
    const bool written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}


// Fixed malloc thresholds, so that a large buffer is always its own mapping and a freed one is
// returned at once: without them glibc raises the mmap threshold after the first large free and
// later buffers reuse memory that is already resident, which would hide them from the peak.
inline void fixMallocThresholds() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

// The resident memory the operation adds to what the set-up left: peak after minus resident
// before, in KiB; -1 when the mark cannot be reset.
template <class Operation> long addedPeakKiB(Operation&& operation) {
    malloc_trim(0);
    if (!resetPeakResident()) return -1;
    const long before = statusKiB("VmRSS:");
    operation();
    return statusKiB("VmHWM:") - before;
}

} // namespace benchsupport
