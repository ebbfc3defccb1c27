#pragma once
// Placeholder until the JPEG decoder lands: refuses every file.

#include "texture/TextureLoader.h"

class JpegLoader : public TextureLoader {
public:
    Texture* load(FileData* data) override;
};
