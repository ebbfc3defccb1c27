#pragma once
// Placeholder until the PNG decoder lands: refuses every file.

#include "texture/TextureLoader.h"

class PngLoader : public TextureLoader {
public:
    Texture* load(FileData* data) override;
};
