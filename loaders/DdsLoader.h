#pragma once
// DirectDraw Surface files: DXT1/3/5 blocks with all their levels, a few uncompressed layouts,
// and cube maps.

#include "loaders/ImageDecoding.h"
#include "texture/TextureLoader.h"

class DdsLoader : public TextureLoader {
public:
    ~DdsLoader() override {}
    // A CompressedTexture for DXT data, a Texture for the uncompressed layouts, else null.
    // Image row 0 is the first stored row (the top of the picture).
    Texture* load(FileData* data) override;
    // What load gives, or why it gives null.
    DecodeResult decode(FileData* data);
    // Six faces +X, -X, +Y, -Y, +Z, -Z, each a new image or null where the file lacks that face.
    // False (the slots left as they were) when the file is not a cube map it can read.
    bool loadCubeMap(FileData* data, Texture* faces[6]);
    // What loadCubeMap does, with the reason for a refusal (none when the faces were stored).
    ImageRefusal decodeCubeMap(FileData* data, Texture* faces[6]);
};
