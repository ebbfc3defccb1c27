#pragma once
// Placeholder until the DDS decoder lands: refuses every file.

#include "texture/TextureLoader.h"

class DdsLoader : public TextureLoader {
public:
    Texture* load(FileData* data) override;
    // Six faces +X, -X, +Y, -Y, +Z, -Z (null where the file lacks one); false on failure.
    bool loadCubeMap(FileData* data, Texture* faces[6]);
};
