// DdsLoader::loadCubeMap over arbitrary bytes: the faces it gives must be whole images, the
// slots it leaves must be untouched on failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "files/FileData.h"
#include "loaders/DdsLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::unique_ptr<FileData> file = copyToFileData(bytes, size);
    if (!file) return 0;
    // A marker the loader must not overwrite when it refuses the file.
    Texture* const untouched = reinterpret_cast<Texture*>(uintptr_t(0x1));
    Texture* faces[6] = {untouched, untouched, untouched, untouched, untouched, untouched};
    DdsLoader loader;
    if (!loader.loadCubeMap(file.get(), faces)) {
        for (Texture* face : faces)
            if (face != untouched) std::abort();
        return 0;
    }
    for (Texture* face : faces) {
        if (face == untouched) std::abort();
        std::unique_ptr<Texture> owned(face);
        fuzzsupport::touchImage(owned.get());
    }
    return 0;
}
