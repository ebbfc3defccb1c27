#pragma once
// Deterministic 2D value noise on an integer lattice that wraps, so the images tile seamlessly.

#include <cstdint>

class PeriodicNoise {
public:
    explicit PeriodicNoise(uint32_t seed) : seed(seed) {}

    // Smoothly interpolated lattice values in [0, 1]; the lattice repeats every `period` cells
    // in x and in y (a period below 1 counts as 1).
    float value(float x, float y, int period) const;
    // Sum of `octaves` layers, each of twice the frequency and half the amplitude of the one
    // before, normalised to [0, 1]; every layer keeps the same wrap in image space.
    float fractal(float x, float y, int octaves, int period) const;
    // The lattice value at one cell, in [0, 1].
    float lattice(int32_t x, int32_t y) const;

private:
    uint32_t seed;
};
