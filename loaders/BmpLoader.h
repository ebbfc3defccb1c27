#pragma once
// Windows bitmaps: 14-byte file header, 40-byte information header, 1/2/4/8-bit palette,
// 24- or 32-bit pixels, uncompressed or RLE4/RLE8. Image row 0 is the picture's bottom row.

#include "loaders/ImageDecoding.h"
#include "texture/TextureLoader.h"

class BmpLoader : public TextureLoader {
public:
    ~BmpLoader() override;
    Texture* load(FileData* data) override;
    // What load gives, or why it gives null.
    DecodeResult decode(FileData* data);
};
