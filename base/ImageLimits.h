#pragma once
// Named limits and checked size arithmetic shared by every image decoder.

#include <cstddef>
#include <cstdint>

constexpr int32_t kMaxImageDimension = 65535;
constexpr uint64_t kMaxImageBytes = uint64_t(1) << 30; // 1 GiB

// a * b without overflow; false when the product does not fit in 64 bits.
inline bool checkedMul(uint64_t a, uint64_t b, uint64_t& product) {
    if (a != 0 && b > UINT64_MAX / a) return false;
    product = a * b;
    return true;
}

inline bool checkedAdd(uint64_t a, uint64_t b, uint64_t& sum) {
    if (b > UINT64_MAX - a) return false;
    sum = a + b;
    return true;
}

inline bool isValidImageDimension(int64_t value) {
    return value >= 1 && value <= kMaxImageDimension;
}

// The byte size of a width x height x components x depth image, when every factor is in range
// and the whole fits in 32 bits and below kMaxImageBytes.
inline bool imageByteCount(int64_t width, int64_t height, int64_t components, int64_t depth,
                           size_t& bytes) {
    if (!isValidImageDimension(width) || !isValidImageDimension(height)) return false;
    if (components < 1 || components > 4 || depth < 1 || depth > kMaxImageDimension) return false;
    uint64_t total = 0;
    if (!checkedMul(uint64_t(width), uint64_t(height), total)) return false;
    if (!checkedMul(total, uint64_t(components), total)) return false;
    if (!checkedMul(total, uint64_t(depth), total)) return false;
    if (total > kMaxImageBytes || total > UINT32_MAX) return false;
    bytes = static_cast<size_t>(total);
    return true;
}
