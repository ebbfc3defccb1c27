#pragma once
// The registered file sources and the lookup of a path on disk, then across the sources.
//
// Threads: findFile, addFileSystem and addFolderSource are safe from any number of threads at
// once; a registration waits for the lookups in progress. fileSources itself is not locked:
// read it directly only while no thread registers.

#include <list>
#include <memory>

#include "files/FileData.h"
#include "files/FileSystem.h"

// Every registered source, in order of registration; each reported isOk() when it was added.
// The list is made on first use, so addFileSystem and addFolderSource may be called from a
// static initialiser of any translation unit; this name refers to it once the library's own
// static initialisation has run.
extern std::list<std::unique_ptr<FileSystem>>& fileSources;

// The file at path on disk when it exists there (an empty FileData when it cannot be read),
// otherwise the first source's file of that name; null when none has it. The caller owns it.
FileData* findFile(const char* path);
// Appends the source when it is ok and returns true; otherwise destroys it and returns false.
bool addFileSystem(FileSystem* source);
// Registers a Folder over path (always ok, also for a folder that does not exist).
bool addFolderSource(const char* path);
// True when stat succeeds on the path (files and directories alike); '\\' counts as '/'.
bool fileExists(const char* path);
