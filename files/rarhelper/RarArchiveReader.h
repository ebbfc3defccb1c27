#pragma once
// One pass of libarchive over a RAR archive: its members in archive order and their data.

#include <cstdint>
#include <memory>

#include <locale.h>

#include "files/rarhelper/RarMemberHeaders.h"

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

// Where a member's data goes, piece by piece as libarchive decodes it.
class MemberSink {
public:
    virtual ~MemberSink() = default;
    // Room for up to `wanted` bytes (at least 1), or null to stop.
    virtual uint8_t* reserve(size_t wanted, size_t& room) = 0;
    // The first `count` bytes of the room just reserved now hold data; false to stop.
    virtual bool commit(size_t count) = 0;
};

class RarArchiveReader {
public:
    // Reads the archive open on the descriptor, which stays the caller's; only the RAR formats
    // are accepted, so a ZIP stored inside a RAR archive cannot be taken for the archive itself.
    explicit RarArchiveReader(int descriptor);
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
    // Reads the current member's data into the sink: true when exactly `size` bytes came and
    // libarchive's own checks passed.
    bool readMemberData(int64_t size, MemberSink& sink);

private:
    struct ArchiveDeleter {
        void operator()(archive* reader) const;
    };

    Utf8LocaleScope locale_;
    int descriptor_;
    std::unique_ptr<archive, ArchiveDeleter> reader_;
    bool solid_ = false;
};
