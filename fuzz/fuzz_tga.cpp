// TgaLoader::load over arbitrary bytes: any result is fine, a crash, leak or sanitizer report is not.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "files/FileData.h"
#include "loaders/TgaLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::unique_ptr<FileData> file = copyToFileData(bytes, size);
    if (!file) return 0;
    TgaLoader loader;
    std::unique_ptr<Texture> image(loader.load(file.get()));
    fuzzsupport::touchImage(image.get());
    return 0;
}
