#pragma once
// Placeholder until the BMP decoder lands: refuses every file.

#include "texture/TextureLoader.h"

class BmpLoader : public TextureLoader {
public:
    Texture* load(FileData* data) override;
};
