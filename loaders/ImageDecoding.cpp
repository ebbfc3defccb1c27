/*
 * Routes a file to the matching loader's own decode by the loader's run-time type, so that a
 * refusal keeps its reason, and falls back to plain load for other types.
 */
#include "loaders/ImageDecoding.h"

#include <typeinfo>

#include "loaders/BmpLoader.h"
#include "loaders/DdsLoader.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "loaders/TgaLoader.h"

DecodeResult decodeWith(TextureLoader& loader, FileData* data, LibraryLines lines) {
    // Exact types only: a class derived from one of them may load differently.
    const std::type_info& type = typeid(loader);
    if (type == typeid(BmpLoader)) return static_cast<BmpLoader&>(loader).decode(data);
    if (type == typeid(TgaLoader)) return static_cast<TgaLoader&>(loader).decode(data);
    if (type == typeid(DdsLoader)) return static_cast<DdsLoader&>(loader).decode(data);
    // Only the JPEG and PNG decoders take lines; the three above have no such parameter.
    if (type == typeid(JpegLoader)) return static_cast<JpegLoader&>(loader).decode(data, lines);
    if (type == typeid(PngLoader)) return static_cast<PngLoader&>(loader).decode(data, lines);
    // load hands over a raw pointer that the caller owns, so it is wrapped at once.
    std::unique_ptr<Texture> image(loader.load(data));
    if (!image) return DecodeResult::refused(ImageRefusal::refusedByLoader);
    return DecodeResult::decoded(std::move(image));
}
