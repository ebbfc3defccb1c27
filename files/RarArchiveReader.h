#pragma once
// One pass of libarchive over a RAR archive: its members in archive order and their data.

#include <cstdint>
#include <memory>

#include <locale.h>

#include "files/ArchiveFile.h"
#include "files/RarMemberHeaders.h"

struct archive;
struct archive_entry;

// libarchive converts names to the current locale, in which the program's "C" locale loses every
// non-ASCII name; the kit's calls run in UTF-8 on this thread only and restore the locale after.
class Utf8LocaleScope {
public:
    Utf8LocaleScope();
    ~Utf8LocaleScope();
    Utf8LocaleScope(const Utf8LocaleScope&) = delete;
    Utf8LocaleScope& operator=(const Utf8LocaleScope&) = delete;

private:
    locale_t utf8_;
    locale_t previous_ = locale_t(0);
};

class RarArchiveReader {
public:
    // Opens the archive; only the RAR formats are accepted, so a ZIP stored inside a RAR
    // archive cannot be taken for the archive itself.
    explicit RarArchiveReader(const char* archivePath);
    ~RarArchiveReader();
    RarArchiveReader(const RarArchiveReader&) = delete;
    RarArchiveReader& operator=(const RarArchiveReader&) = delete;

    bool isOpen() const { return reader_ != nullptr; }
    // The next member, or null at the end of the archive and on any error (a retry included:
    // on damaged data it can repeat forever).
    archive_entry* nextMember();
    // The member's name in UTF-8, or null when it has none that converts.
    static const char* memberName(archive_entry* entry);
    // The stored header of the current member, read after nextMember.
    bool currentHeader(RarMemberHeader& header) const;
    // Moves past the current member. In a solid archive a member's data depends on the members
    // before it, so their data is decoded rather than skipped.
    void passMember();
    // The current member's data in a new C-heap buffer of size + 1 bytes (the last one zero):
    // null unless exactly `size` bytes come and libarchive's own checks pass. The buffer grows
    // only as data arrives, so a tiny archive claiming a huge member costs no huge allocation.
    unsigned char* readMemberData(int64_t size);

private:
    struct ArchiveDeleter {
        void operator()(archive* reader) const;
    };

    Utf8LocaleScope locale_;
    ArchiveFile file_;
    std::unique_ptr<archive, ArchiveDeleter> reader_;
    bool solid_ = false;
};
