#pragma once
// The decoding part of loadTextureImage, without its output: what the batch loaders run on
// their worker threads, and loadTextureImage itself.

#include <memory>
#include <string>

#include "loaders/ImageRefusal.h"
#include "texture/Texture.h"

struct TextureImageDecoding {
    std::unique_ptr<Texture> image; // null exactly when refusal is not none
    ImageRefusal refusal = ImageRefusal::none;
    // The lines loadTextureImage prints on stderr for this outcome, in order: the image
    // libraries' own (libpng's errors and warnings, libjpeg's warnings), then its own line;
    // empty when it prints none.
    std::string message;
};

// The file found as loadTextureImage finds it, decoded by the loader of the text after the
// path's last dot. Safe from any number of threads; prints nothing.
TextureImageDecoding decodeTextureImage(const char* path);
