#include "texture/internal/TextureImageDecoding.h"

#include <cstring>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "loaders/ImageDecoding.h"
#include "texture/LoaderRegistry.h"

TextureImageDecoding decodeTextureImage(const char* path) {
    registerDefaultLoaders();
    TextureImageDecoding outcome;
    // No path, or none with a usable extension: no image and no message.
    outcome.refusal = ImageRefusal::noLoader;
    if (path == nullptr) return outcome;
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || std::strlen(dot) >= kMaxExtensionLength) return outcome;

    std::unique_ptr<FileData> file(findFile(path));
    if (!file || file->getLength() < 1) {
        outcome.refusal = ImageRefusal::noData;
        outcome.message = std::string("Cannot load \"") + path + "\"\n";
        return outcome;
    }
    // The kit's loaders give the image their load gives, with the reason when there is none.
    TextureLoader* loader = findLoader(dot + 1);
    // The image libraries' lines are kept for the message, so that a worker thread prints none.
    DecodeResult decoded = loader != nullptr ? decodeWith(*loader, file.get(), LibraryLines::captured)
                                             : DecodeResult::refused(ImageRefusal::noLoader);
    outcome.image = std::move(decoded.image);
    outcome.refusal = decoded.refusal;
    outcome.message = std::move(decoded.libraryMessages);
    if (!outcome.image) outcome.message += std::string("No loader for ") + path + " !!!\n";
    return outcome;
}
