#include "tools/texgen/WoodTexture.h"

#include <cmath>

#include "tools/texgen/Noise.h"
#include "tools/texgen/Shading.h"

namespace {

// Wood needs no wrap: the floor shows the image once.
constexpr int kNoWrap = 1 << 20;

const Colour kEarlywood{0.80f, 0.63f, 0.43f};
const Colour kLatewood{0.50f, 0.33f, 0.18f};

} // namespace

RgbImage makeOakImage(int size) {
    RgbImage image(size, size);
    const PeriodicNoise shape(11), wobble(23), grain(37), pores(41);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size;
            const float v = static_cast<float>(y) / size;
            // Across the boards (v) the cut runs through the log; the depth of the cut drifts
            // along them (u), which draws the rings as arches.
            const float across = (v - 0.55f) * 2.4f + 0.5f * (shape.fractal(u * 2, v * 1.5f, 3, kNoWrap) - 0.5f);
            const float depth = 0.25f + 0.35f * shape.fractal(u * 1.2f + 7, 3, 2, kNoWrap);
            const float radius = std::sqrt(across * across + depth * depth);
            const float phase = radius * 11.0f + 0.25f * wobble.fractal(u * 3, v * 12, 3, kNoWrap);
            const float ring = phase - std::floor(phase);
            // Light earlywood swelling into a darker band of latewood, sharp at the next ring.
            const float late = std::pow(ring, 3.0f);
            const float streak = grain.fractal(u * 4, v * 160, 3, kNoWrap);
            const float pore = smoothstep(0.72f, 0.85f, pores.value(u * 90, v * 260, kNoWrap)) * (1 - late);
            Colour c = mix(kEarlywood, kLatewood, clamp01(0.85f * late + 0.45f * (streak - 0.5f) + 0.35f * pore));
            c = scale(c, 0.93f + 0.12f * shape.value(u * 3 + 50, v * 2, kNoWrap));
            store(c, image.at(x, y));
        }
    }
    return image;
}
