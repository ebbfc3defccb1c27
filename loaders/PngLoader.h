#pragma once
// PNG files through libpng: grey and grey+alpha give 1 component, RGB and palette 3, RGBA 4;
// bottom row first.

#include "loaders/ImageDecoding.h"
#include "texture/TextureLoader.h"

class PngLoader : public TextureLoader {
public:
    ~PngLoader() override;
    // Null for a signature mismatch, an unlisted colour type or anything libpng refuses.
    Texture* load(FileData* data) override;
    // What load gives, or why it gives null.
    DecodeResult decode(FileData* data);
};
