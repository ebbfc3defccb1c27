#pragma once
// libpng as the judge of every chunk but the image data. It reads a stand-in of the file: the
// same signature and the real header's bit depth, colour type and interlacing, but a 1x1 size;
// every chunk between the header and the image data, and everything after the image data, as the
// file has them; and between them a tiny image data chunk that libpng reads silently. The reader
// has the libpng path's settings (limits, the chunk allocation limit of the real file's size,
// transforms, png_read_end), with warnings and errors noted instead of printed. What libpng says
// about the real image data is not asked here: the fast path checks that itself.

#include <cstddef>
#include <cstdint>

#include "loaders/internal/PngChunkLayout.h"

struct PngPalette {
    // The entries as R, G, B, 0 in memory; the entries past count stay 0 (black).
    uint32_t words[256] = {};
    uint32_t count = 0;
};

// True when libpng reads the stand-in without a warning or an error; palette then holds the
// palette libpng keeps (empty when there is none).
bool libpngReadsMetadataSilently(const uint8_t* bytes, size_t byteCount, const PngLayout& layout,
                                 PngPalette& palette);
