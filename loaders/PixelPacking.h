#pragma once
// Source pixels of the BMP and TGA loaders: 4 bytes R, G, B, A in memory order, the form that
// Texture::setRow takes, and the small stores that put one into a 3- or 4-byte image pixel.

#include <array>
#include <cstdint>
#include <cstring>

// The 32-bit value whose bytes in memory are r, g, b, a (each 0..255), on any byte order.
inline uint32_t packPixel(int r, int g, int b, int a) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                              static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Stores the first Components bytes of a source pixel at destination (3: R, G, B; 4: all).
template <int Components> inline void storePixel(uint8_t* destination, uint32_t pixel) {
    static_assert(Components == 3 || Components == 4, "images of 3 or 4 components");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Byte stores from the register: a 3-byte copy would go through memory on every pixel.
    if (Components == 3) {
        destination[0] = uint8_t(pixel);
        destination[1] = uint8_t(pixel >> 8);
        destination[2] = uint8_t(pixel >> 16);
        return;
    }
#endif
    std::memcpy(destination, &pixel, Components);
}

// The 256 source pixels that 8-bit-or-less indices select.
using ColourTable = std::array<uint32_t, 256>;

inline ColourTable opaqueBlackTable() {
    ColourTable table;
    table.fill(packPixel(0, 0, 0, 255));
    return table;
}
