#pragma once
// Tight row converters shared by the BMP and TGA loaders: stored pixels of one row straight into
// the image's R, G, B(, A) layout, with no per-pixel calls through a table of functions.

#include <cstddef>
#include <cstdint>

#include "loaders/PixelPacking.h"

// Blue, green, red triples into red, green, blue.
void convertBgrRow(const uint8_t* __restrict source, int count, uint8_t* __restrict destination);

// Blue, green, red, alpha quadruples into red, green, blue, alpha; gives the OR of the alphas.
uint8_t convertBgraRow(const uint8_t* __restrict source, int count, uint8_t* __restrict destination);

// One byte per pixel, each an index into the colour table.
template <int Components>
inline void lookupRow(const uint8_t* __restrict source, int count, const ColourTable& table,
                      uint8_t* __restrict destination) {
    for (int x = 0; x < count; ++x, destination += Components)
        storePixel<Components>(destination, table[source[x]]);
}

// Reverses the order of the count pixels of a row in place.
inline void mirrorRow(uint8_t* row, int count, int components) {
    uint8_t* left = row;
    uint8_t* right = row + static_cast<size_t>(count - 1) * components;
    for (; left < right; left += components, right -= components)
        for (int c = 0; c < components; ++c) {
            const uint8_t swapped = left[c];
            left[c] = right[c];
            right[c] = swapped;
        }
}
