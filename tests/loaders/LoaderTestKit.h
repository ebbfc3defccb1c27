#pragma once
// Small helpers for loader tests: bytes into a FileData, a load into an owned image, and the
// process's peak address-space size (to show that a load made no huge allocation).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/FileData.h"
#include "loaders/ImageDecoding.h"
#include "support/RefusalPrinting.h"
#include "texture/Texture.h"
#include "texture/TextureLoader.h"

namespace loadertest {

inline std::unique_ptr<FileData> fileFrom(const std::vector<uint8_t>& bytes) {
    return copyToFileData(bytes.data(), bytes.size());
}

inline std::unique_ptr<Texture> loadWith(TextureLoader& loader, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<FileData> file = fileFrom(bytes);
    return std::unique_ptr<Texture>(loader.load(file.get()));
}

// VmPeak of /proc/self/status in bytes, 0 when unreadable. Even untouched allocations raise it.
inline uint64_t peakAddressSpace() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmPeak: %llu kB", &kib) == 1) break;
    std::fclose(status);
    return uint64_t(kib) * 1024;
}

// A /proc/self/status field in bytes ("VmRSS", "VmHWM"), 0 when unreadable.
inline uint64_t statusBytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    char format[64];
    std::snprintf(format, sizeof format, "%s: %%llu kB", field);
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, format, &kib) == 1) break;
    std::fclose(status);
    return uint64_t(kib) * 1024;
}

// What one piece of work cost, run in a forked child so that its memory is its own: the growth of
// the resident set's peak over what the child held at its start, and the CPU time it took.
struct ChildCost {
    bool ran = false;
    int result = 0; // what the work returned
    uint64_t residentGrowth = 0;
    double cpuSeconds = 0;
};

template <class Work>
ChildCost costInChild(Work work) {
    ChildCost cost;
    int channel[2];
    if (::pipe(channel) != 0) return cost;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const uint64_t start = statusBytes("VmRSS");
        int64_t report[2] = {work(), 0};
        const uint64_t peak = statusBytes("VmHWM");
        report[1] = int64_t(peak > start ? peak - start : 0);
        const bool written = ::write(channel[1], report, sizeof report) == ssize_t(sizeof report);
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    int64_t report[2] = {0, 0};
    const bool received = child > 0 && ::read(channel[0], report, sizeof report) == ssize_t(sizeof report);
    ::close(channel[0]);
    int status = 0;
    struct rusage usage {};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child && received && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0) {
        cost.ran = true;
        cost.result = int(report[0]);
        cost.residentGrowth = uint64_t(report[1]);
        cost.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return cost;
}

// Row r of the image, bottom row first as the loaders store them.
inline const uint8_t* imageRow(const Texture& image, int32_t row) {
    return image.getData() + size_t(row) * image.getWidth() * image.getNumComponents();
}

} // namespace loadertest
