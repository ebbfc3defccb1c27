#pragma once
// One unfiltered row of a PNG file (or of one interlacing pass) into the image's pixels, as the
// libpng path has libpng deliver them and then keeps them: packed samples unpacked (grey scaled
// to 0-255, as png_set_expand_gray_1_2_4_to_8), 16-bit samples cut to their high byte (as
// png_set_strip_16), palette indices looked up (3 bytes per pixel), grey+alpha reduced to the
// alpha sample; grey, RGB and RGBA samples as they are.

#include <cstddef>
#include <cstdint>

struct PngRowExpansion {
    uint8_t colorType = 0;
    uint8_t bitDepth = 8;
    const uint32_t* paletteWords = nullptr; // 256 entries as R, G, B, 0 in memory
};

// Writes the row's pixels to out, pixelStep pixels apart (1 for a whole row). For a palette row
// the largest index seen is merged into largestIndex.
void expandPngRow(const PngRowExpansion& expansion, const uint8_t* row, uint32_t pixels, uint8_t* out,
                  uint32_t pixelStep, uint8_t& largestIndex);
