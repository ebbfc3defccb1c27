/*
 * Looks names up under a directory; an existing but unreadable file gives an empty FileData.
 */
#include "files/Folder.h"

#include "files/FileData.h"
#include "files/FileSources.h"
#include "files/Paths.h"

FileData* Folder::getFile(const std::string& name) {
    std::string joined = buildPath(path, name);
    if (!fileExists(joined.c_str())) return nullptr;
    return new FileData(joined.c_str());
}
