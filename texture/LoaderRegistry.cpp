#include "texture/LoaderRegistry.h"

#include <cstring>
#include <memory>

#include "base/AsciiCase.h"
#include "loaders/BmpLoader.h"
#include "loaders/DdsLoader.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "loaders/TgaLoader.h"

// Never destroyed, so the loaders stay reachable until the process ends: they are never deleted.
std::map<std::string, TextureLoader*>& loaderTable = *new std::map<std::string, TextureLoader*>;

namespace {

bool defaultLoadersRegistered = false;

// A default loader is only kept when its extension was still free.
void registerDefault(const char* extension, std::unique_ptr<TextureLoader> loader) {
    if (registerLoader(extension, loader.get())) loader.release();
}

} // namespace

std::string lowerCaseKey(const std::string& extension) {
    return lowerAscii(extension);
}

bool registerLoader(const char* extension, TextureLoader* loader) {
    if (extension == nullptr || std::strlen(extension) >= kMaxExtensionLength) return false;
    return loaderTable.emplace(lowerCaseKey(extension), loader).second;
}

void registerDefaultLoaders() {
    if (defaultLoadersRegistered) return;
    registerDefault("bmp", std::make_unique<BmpLoader>());
    registerDefault("dds", std::make_unique<DdsLoader>());
    registerDefault("jpg", std::make_unique<JpegLoader>());
    registerDefault("jpeg", std::make_unique<JpegLoader>());
    registerDefault("png", std::make_unique<PngLoader>());
    registerDefault("tga", std::make_unique<TgaLoader>());
    defaultLoadersRegistered = true;
}

DecodeResult decodeImage(const char* extension, FileData* data) {
    registerDefaultLoaders();
    if (extension == nullptr) return DecodeResult::refused(ImageRefusal::noLoader);
    const auto entry = loaderTable.find(lowerCaseKey(extension));
    if (entry == loaderTable.end() || entry->second == nullptr)
        return DecodeResult::refused(ImageRefusal::noLoader);
    return decodeWith(*entry->second, data);
}
