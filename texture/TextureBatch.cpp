/*
 * Turns decoded images into texture objects on the calling thread: next waits on images_ for one
 * image and passes it to createFlatTexture, and createTextures2D repeats that until the batch
 * ends.
 */
#include "texture/TextureBatch.h"

#include <utility>

#include "texture/internal/FlatTextures.h"

TextureBatch::TextureBatch(std::vector<std::string> paths, FlatTextureKind kind, bool mipmap,
                           const BatchOptions& options)
    : images_(std::move(paths), options), kind_(kind), mipmap_(mipmap) {}

bool TextureBatch::next(BatchTexture& out) {
    BatchImage decoded;
    if (!images_.next(decoded)) return false;
    out.index = decoded.index;
    out.path = std::move(decoded.path);
    out.refusal = decoded.refusal;
    // The rectangle maker takes no chain whatever mipmap says, as createTextureRect has none.
    out.name = createFlatTexture(
        kind_, mipmap_, {std::move(decoded.image), decoded.refusal, std::move(decoded.message)});
    // True even when name is 0, so one failed path does not end the caller's loop.
    return true;
}

std::vector<uint32_t> createTextures2D(bool mipmap, const std::vector<std::string>& paths,
                                       const BatchOptions& options) {
    // Decodes finish in no fixed order; index puts each name at its path's place.
    std::vector<uint32_t> names(paths.size(), 0);
    TextureBatch batch(paths, FlatTextureKind::texture2D, mipmap, options);
    BatchTexture made;
    while (batch.next(made)) names[made.index] = made.name;
    return names;
}
