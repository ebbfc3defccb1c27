#pragma once
/// @file
/// Many texture objects made from image files: the files are decoded on worker threads
/// (ImageBatch) and each texture is made on the GL thread as soon as its image is there, as
/// createTexture2D, createTexture1D or createTextureRect makes it from one file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "loaders/ImageRefusal.h"
#include "texture/ImageBatch.h"
#include "texture/TextureObjects.h"

/// The outcome of one path of a texture batch.
struct BatchTexture {
    size_t index = 0; ///< the path's position in the batch's list
    std::string path;
    uint32_t name = 0; ///< the texture object, or 0 (none is left behind then)
    /// Why the image could not be decoded; none with name 0 when it could not be uploaded.
    ImageRefusal refusal = ImageRefusal::none;
};

/// Decodes the paths on worker threads and makes the textures on the thread that calls next,
/// which must be the thread whose GL context is current (GL calls stay on it).
class TextureBatch {
public:
    /// Starts the decoding (see ImageBatch for the options); a rectangle texture ignores
    /// @p mipmap, as createTextureRect has none.
    TextureBatch(std::vector<std::string> paths, FlatTextureKind kind, bool mipmap,
                 const BatchOptions& options = {});

    /// Waits for the next decoded image, in the order the decodes finish, and makes its
    /// texture with the same GL calls, parameters and stderr message as the single-file
    /// maker of the kind; the new texture is left bound. False once every path was handed
    /// out, or after cancel. GL thread only.
    bool next(BatchTexture& out);
    /// As ImageBatch::cancel: no more textures are made. Any thread.
    void cancel() { images_.cancel(); }

    const ImageBatch& images() const { return images_; }

private:
    ImageBatch images_;
    FlatTextureKind kind_;
    bool mipmap_;
};

/// The 2D textures of every path, in the order of @p paths (0 for a path whose texture could
/// not be made, with createTexture2D's message), decoded on worker threads and made on the
/// calling thread, whose GL context must be current.
std::vector<uint32_t> createTextures2D(bool mipmap, const std::vector<std::string>& paths,
                                       const BatchOptions& options = {});
