/*
 * Hashes integer cells into repeatable values, blends the four cells around a point, and sums such
 * layers at rising frequency. The seed is the only state, so equal inputs give equal results in
 * whatever order points are sampled.
 */
#include "tools/texgen/Noise.h"

#include <cmath>

namespace {

// A well-mixed 32-bit integer hash (xorshift-multiply rounds).
uint32_t mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

int32_t wrap(int32_t value, int32_t period) {
    // The remainder takes the sign of the value, so -1 with period 4 gives -1 and is lifted to 3.
    const int32_t r = value % period;
    return r < 0 ? r + period : r;
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

float PeriodicNoise::lattice(int32_t x, int32_t y) const {
    const uint32_t h = mix(static_cast<uint32_t>(x) * 0x9e3779b1U ^ mix(static_cast<uint32_t>(y) + seed));
    // The top 24 bits fit a float exactly, so both 0 and 1 can occur.
    return static_cast<float>(h >> 8) / static_cast<float>(0xffffff);
}

float PeriodicNoise::value(float x, float y, int period) const {
    if (period < 1) period = 1;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int32_t x0 = wrap(static_cast<int32_t>(fx), period);
    const int32_t y0 = wrap(static_cast<int32_t>(fy), period);
    const int32_t x1 = wrap(x0 + 1, period);
    const int32_t y1 = wrap(y0 + 1, period);
    const float tx = smooth(x - fx);
    const float ty = smooth(y - fy);
    const float bottom = lerp(lattice(x0, y0), lattice(x1, y0), tx);
    const float top = lerp(lattice(x0, y1), lattice(x1, y1), tx);
    return lerp(bottom, top, ty);
}

float PeriodicNoise::fractal(float x, float y, int octaves, int period) const {
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * value(x, y, period);
        total += amplitude;
        x *= 2.0f;
        y *= 2.0f;
        // Doubling with x and y keeps the wrap in place: x = 4 at period 4 becomes x = 8 at period
        // 8. It also runs after the last octave, so the doubled period must still fit an int.
        period *= 2;
        amplitude *= 0.5f;
    }
    return total > 0.0f ? sum / total : 0.0f;
}
