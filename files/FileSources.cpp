#include "files/FileSources.h"
#include "files/internal/FileSourcesTesting.h"

#include <mutex>
#include <shared_mutex>
#include <string>

#include <sys/stat.h>

#include "base/Separators.h"
#include "files/Folder.h"
#include "texture/LoaderRegistry.h"

namespace {

using SourceList = std::list<std::unique_ptr<FileSystem>>;

// Made on first use, so that a static initialiser of any translation unit may register.
SourceList& sources() {
    static SourceList instance;
    return instance;
}

// Lookups share it, registration takes it alone. Never destroyed, so that a lookup in a thread
// still running at exit finds it.
std::shared_mutex& sourcesLock() {
    static std::shared_mutex& instance = *new std::shared_mutex;
    return instance;
}

} // namespace

std::list<std::unique_ptr<FileSystem>>& fileSources = sources();

FileData* findFile(const char* path) {
    registerDefaultLoaders();
    if (path == nullptr) return nullptr;
    // On disk the file is read even when it then fails to read: the sources are not asked.
    if (fileExists(path)) return new FileData(path);
    const std::string name(path);
    const std::shared_lock<std::shared_mutex> shared(sourcesLock());
    for (const std::unique_ptr<FileSystem>& source : sources()) {
        if (FileData* found = source->getFile(name)) return found;
    }
    return nullptr;
}

bool addFileSystem(FileSystem* source) {
    std::unique_ptr<FileSystem> owned(source);
    if (!owned || !owned->isOk()) return false;
    const std::unique_lock<std::shared_mutex> alone(sourcesLock());
    sources().push_back(std::move(owned));
    return true;
}

bool addFolderSource(const char* path) {
    if (path == nullptr) return false;
    return addFileSystem(new Folder(path));
}

bool fileExists(const char* path) {
    if (path == nullptr) return false;
    struct stat info;
    return ::stat(forwardSlashes(path).c_str(), &info) == 0;
}

void resetFileSourcesForTesting() {
    const std::unique_lock<std::shared_mutex> alone(sourcesLock());
    sources().clear();
}
