#pragma once
// Truevision TGA: colour-mapped (8-bit indices), true-colour (15/16/24/32 bits) and greyscale
// (8 bits) images, uncompressed or run-length encoded. Image row 0 is the picture's bottom row.

#include "loaders/ImageDecoding.h"
#include "texture/TextureLoader.h"

class TgaLoader : public TextureLoader {
public:
    ~TgaLoader() override;
    Texture* load(FileData* data) override;
    // What load gives, or why it gives null.
    DecodeResult decode(FileData* data);
};
