#pragma once
// Bytes <-> components of unit vectors, shared by the computed textures.

#include <cmath>
#include <cstdint>

// 1/127 and 1/255 as the 32-bit floats the unpacking multiplies by.
constexpr float kUnpackScale = 1.0f / 127.0f;
constexpr float kHeightScale = 1.0f / 255.0f;

// v * 127 + 128 truncated toward zero, the low 8 bits kept: -1 -> 1, 0 -> 128, 1 -> 255.
inline uint8_t packComponent(float v) {
    const double value = std::trunc(double(v) * 127.0 + 128.0);
    // Only a non-finite scale can bring NaN or infinity here; converting those is undefined.
    if (!std::isfinite(value)) return 0;
    double low = std::fmod(value, 256.0);
    if (low < 0) low += 256.0;
    return static_cast<uint8_t>(low);
}
