#pragma once
// Tight row converters shared by the BMP and TGA loaders: stored pixels of one row straight into
// the image's R, G, B(, A) layout, with no per-pixel calls through a table of functions.

#include <cstddef>
#include <cstdint>

#include "loaders/PixelPacking.h"

// Blue, green, red triples into red, green, blue.
void convertBgrRow(const uint8_t* __restrict source, int count, uint8_t* __restrict destination);

// Blue, green, red, alpha quadruples into red, green, blue, alpha.
void convertBgraRow(const uint8_t* __restrict source, int count, uint8_t* __restrict destination);

// One byte per pixel, each an index into the colour table.
template <int Components>
inline void lookupRow(const uint8_t* __restrict source, int count, const ColourTable& table,
                      uint8_t* __restrict destination) {
    for (int x = 0; x < count; ++x, destination += Components)
        storePixel<Components>(destination, table[source[x]]);
}
