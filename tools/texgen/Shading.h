/*
 * Blends and scales colours as unclamped floats; values are limited to 0..1 only when stored as
 * bytes.
 */
#pragma once
// Small colour helpers shared by the generators.

#include <algorithm>
#include <cmath>
#include <cstdint>

struct Colour {
    float r, g, b;
};

inline float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

inline float smoothstep(float edge0, float edge1, float v) {
    // The edges must differ, as their gap is the divisor. With edges 0.47 and 0.55, 0.51 gives t =
    // 0.5 and a result of 0.5.
    const float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

inline Colour mix(const Colour& a, const Colour& b, float t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Colour scale(const Colour& c, float s) { return Colour{c.r * s, c.g * s, c.b * s}; }

inline void store(const Colour& c, uint8_t* rgb) {
    rgb[0] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255.0f));
    rgb[1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255.0f));
    rgb[2] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255.0f));
}
