#pragma once
// Placeholder until the TGA decoder lands: refuses every file.

#include "texture/TextureLoader.h"

class TgaLoader : public TextureLoader {
public:
    Texture* load(FileData* data) override;
};
