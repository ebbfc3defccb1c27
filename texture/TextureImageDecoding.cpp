#include "texture/internal/TextureImageDecoding.h"

#include <cstring>

#include "files/FileData.h"
#include "files/FileSources.h"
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
    // The image libraries' lines come back captured, for the message, so that a worker thread
    // prints none.
    DecodeResult decoded = decodeImage(dot + 1, file.get());
    outcome.image = std::move(decoded.image);
    outcome.refusal = decoded.refusal;
    outcome.message = std::move(decoded.libraryMessages);
    if (!outcome.image) outcome.message += std::string("No loader for ") + path + " !!!\n";
    return outcome;
}
