#pragma once
// Decoding that says why a file was refused. TextureLoader::load gives the same image, or null
// without a reason; these give the image or the reason. decodeImage (texture/LoaderRegistry.h)
// picks the loader by extension.

#include <memory>

#include "loaders/ImageRefusal.h"
#include "texture/Texture.h"

class FileData;
class TextureLoader;

struct DecodeResult {
    std::unique_ptr<Texture> image; // null exactly when refusal is not none
    ImageRefusal refusal = ImageRefusal::none;

    static DecodeResult refused(ImageRefusal why) { return DecodeResult{nullptr, why}; }
    static DecodeResult decoded(std::unique_ptr<Texture> made) {
        return DecodeResult{std::move(made), ImageRefusal::none};
    }
};

// The kit's own loaders (BMP, TGA, DDS, JPEG, PNG) give their reason; any other loader is asked
// through load, and a null answer is refusedByLoader.
DecodeResult decodeWith(TextureLoader& loader, FileData* data);
