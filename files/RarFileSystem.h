#pragma once
// A file source serving the members of one RAR archive through the RAR kit.
//
// The archive is read by libarchive in a helper process, shadowkit-rar-helper, so that a fault
// on a hostile archive cannot reach the calling program. The helper is built into this library
// and started from memory: programs of the build tree, of a parent project (add_subdirectory,
// FetchContent) and of any install, moved or not, read RAR archives with nothing to set. The
// environment variable SHADOWKIT_RAR_HELPER names another helper program to use instead (ignored
// in set-user-ID and set-group-ID programs); where the built-in copy cannot run, a
// shadowkit-rar-helper beside the program, in ../libexec/shadowkit/ or in the configured
// prefix's libexec/shadowkit/ is used. When no helper can be started, each call fails with one
// line on standard error saying what to do ("shadowkit: cannot read RAR archives: ...; set
// SHADOWKIT_RAR_HELPER to its path").
//
// Safe from any number of threads at once: the threads share at most four helpers, each serving
// one request at a time, and a call waits while all are busy. The helpers are held by pidfds, so
// a program that reaps its children itself or ignores SIGCHLD is safe too. See docs/files.md.

#include <cstdint>
#include <list>
#include <string>
#include <unordered_set>

#include "files/FileSystem.h"

class FileData;

// One listed member: its name as the archive stores it and its unpacked size.
struct RarEntry {
    std::string name;
    uint32_t unpackedSize;
};

class RarFileSystem : public FileSystem {
public:
    // Lists the archive; the source fails when nothing could be listed.
    explicit RarFileSystem(const std::string& archivePath);
    ~RarFileSystem() override;

    bool isOk() override { return failed == 0; }
    // The member whose name matches case-insensitively, '/' and '\\' alike; null when the
    // archive does not hold it or it cannot be extracted.
    FileData* getFile(const std::string& name) override;

    const std::list<RarEntry>& getEntries() const { return entries; }

private:
    std::string fileName;
    std::list<RarEntry> entries;
    uint8_t failed = 1;
    // The entries' names in the kit's folded form: absent names are answered without a pass
    // over the archive.
    std::unordered_set<std::string> foldedNames;
};

// Registers a RAR archive as a file source; false when it could not be listed.
bool addRarSource(const char* archivePath);
