#pragma once
// The RAR reading kit: list an archive's members, free that list, extract one member into a
// C-heap buffer. Built on libarchive, which runs in a helper process (RarHelperStart.h,
// RarHelperPool.h); it reads RAR 1.5 to 4.x archives with stored members or 2.9+ compression,
// and RAR5. Every call opens and closes the archive itself. Safe from any number of threads at
// once: they share a bounded pool of helpers, each serving one call at a time.

#include <cstdint>
#include <string>

#include "base/AsciiCase.h"
#include "base/Separators.h"

// One listed member. The kit allocates each item and its name on the C heap.
struct RarListItem {
    char* name;             // the member's name (UTF-8), zero-terminated
    uint16_t nameSize;      // its length in bytes (at most 65535)
    uint32_t packedSize;    // RAR 1.5-4.x only (0 for RAR5)
    uint32_t unpackedSize;  // bytes once extracted (0xFFFFFFFF for 4 GiB or more)
    uint8_t hostSystem;     // RAR 1.5-4.x only
    uint32_t fileCrc;       // RAR 1.5-4.x only
    uint32_t fileTime;      // modification time, MS-DOS date (high half) and time (low half)
    uint8_t unpackVersion;  // RAR 1.5-4.x only
    uint8_t method;         // RAR 1.5-4.x only
    uint32_t attributes;    // as stored (RAR 1.5-4.x), else the POSIX mode libarchive gives
    RarListItem* next;
};

// The number of members, with *head pointing to the first of them in archive order. On any
// failure (missing or unreadable file, not a RAR archive, no member, no memory) 0, and *head is
// left as it was.
int listArchive(const char* archivePath, RarListItem** head);
// Releases every item of a list and its name; a null head is allowed.
void freeArchiveList(RarListItem* head);
// Owns a list (or one item) for std::unique_ptr until it is freed or handed over.
struct RarListDeleter {
    void operator()(RarListItem* head) const { freeArchiveList(head); }
};
// Non-zero on success: *buffer then holds a new C-heap buffer of the member's bytes (followed by
// one zero byte that is not counted) and *size their count. On failure *buffer is null and *size
// 0. The member is found by name without regard to ASCII letter case, '/' and '\\' alike. Only
// regular files extract; an encrypted, undecodable or CRC-failing member fails. The password is unused:
// libarchive decrypts no RAR data.
int extractFile(unsigned char** buffer, uint32_t* size, const char* memberName,
                const char* archivePath, const char* password);

// Empty when the kit can start its helper program (the RAR work runs in it); else the line it
// prints on a failed call for that reason, without the "shadowkit: " before it and the end of
// line: "cannot read RAR archives: ...", saying what to do. Silent; a helper it starts is kept
// for the next call.
std::string rarHelperProblem();

// The form in which the kit compares member names: ASCII capitals lowered, '\\' turned into '/'.
inline std::string foldRarName(const std::string& name) { return lowerAscii(forwardSlashes(name)); }
