#include "texture/LoaderRegistry.h"
#include "texture/internal/LoaderRegistryTesting.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>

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

// Lookups share it, registration takes it alone. Made on first use and never destroyed, like the
// table, so that decodes in threads still running at exit find it.
std::shared_mutex& tableLock() {
    static std::shared_mutex& instance = *new std::shared_mutex;
    return instance;
}

// Constant-initialised, so it holds its value before any static initialiser runs. Set, under
// the table's lock, after the default loaders are in the table: a thread that reads true finds
// them without taking the lock.
std::atomic<bool> defaultLoadersRegistered{false};

// The caller holds the table's lock alone.
bool storeLoader(const char* extension, TextureLoader* loader) {
    if (extension == nullptr || std::strlen(extension) >= kMaxExtensionLength) return false;
    return table().emplace(lowerCaseKey(extension), loader).second;
}

// A default loader is only kept when its extension was still free.
void storeDefault(const char* extension, std::unique_ptr<TextureLoader> loader) {
    if (storeLoader(extension, loader.get())) loader.release();
}

} // namespace

std::map<std::string, TextureLoader*>& loaderTable = table();

std::string lowerCaseKey(const std::string& extension) {
    return lowerAscii(extension);
}

bool registerLoader(const char* extension, TextureLoader* loader) {
    const std::unique_lock<std::shared_mutex> alone(tableLock());
    return storeLoader(extension, loader);
}

void registerDefaultLoaders() {
    if (defaultLoadersRegistered.load(std::memory_order_acquire)) return;
    const std::unique_lock<std::shared_mutex> alone(tableLock());
    // Another thread may have registered them while this one waited for the lock.
    if (defaultLoadersRegistered.load(std::memory_order_relaxed)) return;
    storeDefault("bmp", std::make_unique<BmpLoader>());
    storeDefault("dds", std::make_unique<DdsLoader>());
    storeDefault("jpg", std::make_unique<JpegLoader>());
    storeDefault("jpeg", std::make_unique<JpegLoader>());
    storeDefault("png", std::make_unique<PngLoader>());
    storeDefault("tga", std::make_unique<TgaLoader>());
    defaultLoadersRegistered.store(true, std::memory_order_release);
}

TextureLoader* findLoader(const char* extension) {
    if (extension == nullptr) return nullptr;
    const std::string key = lowerCaseKey(extension);
    const std::shared_lock<std::shared_mutex> shared(tableLock());
    const auto entry = table().find(key);
    return entry != table().end() ? entry->second : nullptr;
}

void resetLoaderTableForTesting() {
    const std::unique_lock<std::shared_mutex> alone(tableLock());
    std::set<TextureLoader*> owned;
    for (const auto& entry : table()) owned.insert(entry.second);
    table().clear();
    for (TextureLoader* loader : owned) delete loader;
    defaultLoadersRegistered.store(false, std::memory_order_release);
}

DecodeResult decodeImage(const char* extension, FileData* data) {
    registerDefaultLoaders();
    TextureLoader* loader = findLoader(extension);
    if (loader == nullptr) return DecodeResult::refused(ImageRefusal::noLoader);
    return decodeWith(*loader, data, LibraryLines::captured);
}
