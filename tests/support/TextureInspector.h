#pragma once
// Reads the image fields that have no accessor.

#include "texture/Texture.h"

class TextureInspector {
public:
    static int32_t depth(const Texture& image) { return image.depth; }
    static int32_t numLevels(const Texture& image) { return image.numLevels; }
};
