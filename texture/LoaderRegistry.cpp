#include "texture/LoaderRegistry.h"
#include "texture/internal/LoaderRegistryTesting.h"

#include <cstring>
#include <memory>
#include <set>

#include "base/AsciiCase.h"
#include "loaders/BmpLoader.h"
#include "loaders/DdsLoader.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "loaders/TgaLoader.h"

namespace {

using LoaderTable = std::map<std::string, TextureLoader*>;

// Made on first use, so that a static initialiser of any translation unit may register; never
// destroyed, so the loaders stay reachable until the process ends (only the test-only reset
// deletes them).
LoaderTable& table() {
    static LoaderTable& instance = *new LoaderTable;
    return instance;
}

// Constant-initialised, so it holds its value before any static initialiser runs.
bool defaultLoadersRegistered = false;

// A default loader is only kept when its extension was still free.
void registerDefault(const char* extension, std::unique_ptr<TextureLoader> loader) {
    if (registerLoader(extension, loader.get())) loader.release();
}

} // namespace

std::map<std::string, TextureLoader*>& loaderTable = table();

std::string lowerCaseKey(const std::string& extension) {
    return lowerAscii(extension);
}

bool registerLoader(const char* extension, TextureLoader* loader) {
    if (extension == nullptr || std::strlen(extension) >= kMaxExtensionLength) return false;
    return table().emplace(lowerCaseKey(extension), loader).second;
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

TextureLoader* findLoader(const char* extension) {
    if (extension == nullptr) return nullptr;
    const auto entry = table().find(lowerCaseKey(extension));
    return entry != table().end() ? entry->second : nullptr;
}

void resetLoaderTableForTesting() {
    std::set<TextureLoader*> owned;
    for (const auto& entry : table()) owned.insert(entry.second);
    table().clear();
    for (TextureLoader* loader : owned) delete loader;
    defaultLoadersRegistered = false;
}

DecodeResult decodeImage(const char* extension, FileData* data) {
    registerDefaultLoaders();
    TextureLoader* loader = findLoader(extension);
    if (loader == nullptr) return DecodeResult::refused(ImageRefusal::noLoader);
    return decodeWith(*loader, data);
}
