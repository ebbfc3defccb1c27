/*
 * Lists the archive once on construction and keeps its names; each successful lookup then extracts
 * the member afresh, so nothing unpacked is cached here.
 */
#include "files/RarFileSystem.h"

#include <memory>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "files/internal/RarKit.h"

RarFileSystem::RarFileSystem(const std::string& archivePath) : fileName(archivePath) {
    RarListItem* head = nullptr;
    int count = listArchive(fileName.c_str(), &head);
    // Owns the list from here on, so it is released on every way out of the constructor.
    std::unique_ptr<RarListItem, RarListDeleter> list(head);
    if (!list) return;
    // Reached only with at least one item; otherwise failed keeps its initial 1 and addFileSystem
    // refuses the source.
    failed = 0;
    RarListItem* item = list.get();
    for (int i = 0; i < count && item != nullptr; ++i, item = item->next) {
        entries.push_back(RarEntry{item->name, item->unpackedSize});
        foldedNames.insert(foldRarName(item->name));
    }
}

RarFileSystem::~RarFileSystem() = default;

FileData* RarFileSystem::getFile(const std::string& name) {
    if (foldedNames.count(foldRarName(name)) == 0) return nullptr;
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    if (extractFile(&buffer, &size, name.c_str(), fileName.c_str(), "") == 0) return nullptr;
    // The FileData takes over the extracted buffer and frees it.
    return new FileData(buffer, static_cast<int32_t>(size));
}

bool addRarSource(const char* archivePath) {
    if (archivePath == nullptr) return false;
    return addFileSystem(new RarFileSystem(archivePath));
}
