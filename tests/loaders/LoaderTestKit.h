#pragma once
// Small helpers for loader tests: bytes into a FileData, a load into an owned image, and the
// process's peak address-space size (to show that a load made no huge allocation).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "RefusalPrinting.h"
#include "files/FileData.h"
#include "loaders/ImageDecoding.h"
#include "texture/Texture.h"
#include "texture/TextureLoader.h"

namespace loadertest {

inline std::unique_ptr<FileData> fileFrom(const std::vector<uint8_t>& bytes) {
    void* buffer = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return std::make_unique<FileData>(buffer, int32_t(bytes.size()));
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

// Row r of the image, bottom row first as the loaders store them.
inline const uint8_t* imageRow(const Texture& image, int32_t row) {
    return image.getData() + size_t(row) * image.getWidth() * image.getNumComponents();
}

} // namespace loadertest
