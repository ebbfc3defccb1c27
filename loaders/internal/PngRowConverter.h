#pragma once
// Where libpng's rows (one byte per sample) go in an image, and how each becomes an image row:
// the file's first row is the image's last. Grey, RGB and RGBA rows are decoded in place;
// palette indices are decoded into the last third of their row and looked up in place;
// grey+alpha rows, twice the image's width, go through a buffer and leave only their alpha.

#include <cstddef>
#include <cstdint>
#include <vector>

class Texture;

struct PaletteTable {
    uint8_t rgb[256][3] = {}; // indices past the file's palette stay black
};

class PngRowConverter {
public:
    // wholeImage: every row is kept until all have been decoded (interlaced files, whose
    // passes revisit rows). False when a grey+alpha buffer of that size is beyond the limits.
    bool prepare(Texture& image, int colorType, const PaletteTable& palette, bool wholeImage);

    // Where libpng writes file row y.
    uint8_t* target(uint32_t fileRow);
    // Turns the decoded file row y into its image row.
    void convert(uint32_t fileRow);

private:
    uint8_t* imageRow(uint32_t fileRow) const;

    Texture* image = nullptr;
    int colorType = 0;
    bool wholeImage = false;
    uint32_t width = 0;
    uint32_t height = 0;
    size_t rowBytes = 0;
    // The palette's entries as R, G, B, 0 in memory: one load and one store per pixel.
    uint32_t paletteWords[256] = {};
    std::vector<uint8_t> greyAlpha;
};
