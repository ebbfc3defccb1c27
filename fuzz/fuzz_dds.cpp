// DdsLoader::load and DdsLoader::loadCubeMap on arbitrary bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "files/FileData.h"
#include "loaders/DdsLoader.h"
#include "texture/Texture.h"

// Decodes one copy of the input twice through the same FileData, as a single image and as a cube
// map, then frees the results.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size > (1u << 24)) return 0;
    // An empty input still asks for one byte, since malloc(0) may return null.
    void* buffer = std::malloc(size > 0 ? size : 1);
    if (size > 0) std::memcpy(buffer, bytes, size);
    FileData file(buffer, int32_t(size));
    DdsLoader loader;
    std::unique_ptr<Texture> image(loader.load(&file));
    Texture* faces[6] = {};
    if (loader.loadCubeMap(&file, faces)) {
        for (Texture* face : faces) delete face;
    }
    return 0;
}
