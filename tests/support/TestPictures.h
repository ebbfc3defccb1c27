/*
 * Fills the samples from a generator started by the seed, so equal arguments give equal bytes.
 */
#pragma once
// Deterministic photo-like test pictures: gradients with noise, top-down, 8-bit samples.

#include <cstdint>
#include <vector>

namespace loadertest {

inline std::vector<uint8_t> pictureSamples(uint32_t width, uint32_t height, int channels, uint32_t seed = 1) {
    std::vector<uint8_t> samples(size_t(width) * height * channels);
    uint32_t state = seed * 2654435761u + 1;
    size_t i = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                state = state * 1664525u + 1013904223u;
                // The top five bits are 0 to 31, so the noise runs from -16 to 15.
                const int noise = int(state >> 27) - 16;
                const int gradient = int((x * (97 + 40 * c)) / (width + 1) + (y * (131 - 30 * c)) / (height + 1));
                const int value = gradient + noise;
                // At the top left corner the gradient is 0, and noise alone can reach -16.
                samples[i++] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
            }
        }
    }
    return samples;
}

} // namespace loadertest
