#include "files/RarKit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <zlib.h>

#include "files/ArchiveFile.h"
#include "files/ByteReader.h"
#include "files/Rar4Headers.h"

namespace {

// Member bytes plus the trailing zero byte must fit a signed 32-bit count (FileData).
constexpr int64_t kMaxMemberBytes = 0x7FFFFFFE;
// The first allocation for a member; it grows only as real data arrives, so a tiny archive that
// claims a huge member costs no huge allocation.
constexpr int64_t kInitialMemberBytes = 1 << 20;
constexpr size_t kReadBlockSize = 64 * 1024;

// libarchive converts names to the current locale, in which the program's "C" locale loses every
// non-ASCII name; the kit's calls run in UTF-8 on this thread only and restore the locale after.
class Utf8LocaleScope {
public:
    Utf8LocaleScope() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0))) {
        if (utf8_ != locale_t(0)) previous_ = uselocale(utf8_);
    }
    ~Utf8LocaleScope() {
        if (utf8_ == locale_t(0)) return;
        uselocale(previous_);
        freelocale(utf8_);
    }
    Utf8LocaleScope(const Utf8LocaleScope&) = delete;
    Utf8LocaleScope& operator=(const Utf8LocaleScope&) = delete;

private:
    locale_t utf8_;
    locale_t previous_ = locale_t(0);
};

struct ArchiveDeleter {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveDeleter>;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

// A reader of the open file that accepts the RAR formats only (so a ZIP stored inside a RAR
// archive cannot be taken for the archive itself). Null when the file is no readable RAR archive.
ArchiveReader openRarReader(const ArchiveFile& file) {
    if (!file.isOpen()) return nullptr;
    ArchiveReader reader(archive_read_new());
    if (!reader) return nullptr;
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    if (archive_read_open_fd(reader.get(), file.descriptor(), kReadBlockSize) != ARCHIVE_OK) return nullptr;
    return reader;
}

// The next member header, or null at the end of the archive and on any error (a retry included:
// on damaged data it can repeat forever).
archive_entry* nextMember(archive* reader) {
    archive_entry* entry = nullptr;
    int status = archive_read_next_header(reader, &entry);
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return nullptr;
    return entry;
}

const char* entryName(archive_entry* entry) {
    const char* name = archive_entry_pathname(entry);
    return name ? name : archive_entry_pathname_utf8(entry);
}

uint64_t readVarint(ByteReader& in) {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        uint8_t byte = in.u8();
        value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
    return value;
}

// Whether the main archive header marks a solid archive (RAR 1.5-4.x or RAR5 layout).
bool isSolidArchive(const ArchiveFile& file) {
    static const uint8_t kRar4Marker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
    static const uint8_t kRar5Marker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
    uint8_t bytes[64] = {};
    int64_t count = file.readAt(0, bytes, sizeof bytes);
    if (count <= 0) return false;
    ByteReader in(bytes, static_cast<size_t>(count));
    if (in.has(sizeof kRar4Marker) && std::memcmp(bytes, kRar4Marker, sizeof kRar4Marker) == 0) {
        in.skip(sizeof kRar4Marker + 2);  // marker, header CRC
        uint8_t type = in.u8();
        uint16_t flags = in.u16le();
        return in.ok() && type == 0x73 && (flags & 0x0008) != 0;
    }
    if (in.has(sizeof kRar5Marker) && std::memcmp(bytes, kRar5Marker, sizeof kRar5Marker) == 0) {
        in.skip(sizeof kRar5Marker + 4);  // marker, header CRC
        readVarint(in);                   // header size
        uint64_t type = readVarint(in);
        uint64_t headerFlags = readVarint(in);
        if (headerFlags & 0x1) readVarint(in);  // extra area size
        if (headerFlags & 0x2) readVarint(in);  // data size
        uint64_t archiveFlags = readVarint(in);
        return in.ok() && type == 1 && (archiveFlags & 0x4) != 0;
    }
    return false;
}

// Reads the rest of the current member's data and drops it. In a solid archive a member's
// data depends on the members before it, so those are decoded rather than skipped.
void drainMember(archive* reader) {
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[kReadBlockSize]);
    while (archive_read_data(reader, scratch.get(), kReadBlockSize) > 0) {
    }
}

uint32_t dosTime(time_t seconds) {
    struct tm local;
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) return 0;
    uint32_t date = uint32_t((local.tm_year - 80) << 9) | uint32_t((local.tm_mon + 1) << 5) |
                    uint32_t(local.tm_mday);
    uint32_t time = uint32_t(local.tm_hour << 11) | uint32_t(local.tm_min << 5) | uint32_t(local.tm_sec / 2);
    return (date << 16) | time;
}

RarListItem* makeItem(archive_entry* entry, const Rar4FileHeader* rar4) {
    auto* item = static_cast<RarListItem*>(std::calloc(1, sizeof(RarListItem)));
    if (item == nullptr) return nullptr;
    const char* name = entryName(entry);
    size_t length = name ? std::strlen(name) : 0;
    item->name = static_cast<char*>(std::malloc(length + 1));
    if (item->name == nullptr) {
        std::free(item);
        return nullptr;
    }
    if (length > 0) std::memcpy(item->name, name, length);
    item->name[length] = '\0';
    item->nameSize = static_cast<uint16_t>(std::min<size_t>(length, UINT16_MAX));
    int64_t size = archive_entry_size(entry);
    item->unpackedSize = size < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(size, UINT32_MAX));
    item->fileTime = archive_entry_mtime_is_set(entry) ? dosTime(archive_entry_mtime(entry)) : 0;
    item->attributes = archive_entry_mode(entry);
    if (rar4 != nullptr) {
        item->packedSize = rar4->packedSize;
        item->hostSystem = rar4->hostSystem;
        item->fileCrc = rar4->fileCrc;
        item->fileTime = rar4->fileTime;
        item->unpackVersion = rar4->unpackVersion;
        item->method = rar4->method;
        item->attributes = rar4->attributes;
    }
    return item;
}

// Frees a partly built list unless it is handed over.
class ListBuilder {
public:
    ~ListBuilder() { freeArchiveList(head_); }
    void append(RarListItem* item) {
        *tail_ = item;
        tail_ = &item->next;
        ++count_;
    }
    int count() const { return count_; }
    RarListItem* release() {
        RarListItem* head = head_;
        head_ = nullptr;
        return head;
    }

private:
    RarListItem* head_ = nullptr;
    RarListItem** tail_ = &head_;
    int count_ = 0;
};

// Reads the current member's data into a new buffer; it must be exactly `size` bytes, and the
// library's own checks (CRC included, reported at the end of the data) must pass.
unsigned char* readMemberData(archive* reader, int64_t size) {
    int64_t capacity = std::min(size, kInitialMemberBytes);
    std::unique_ptr<unsigned char, FreeDeleter> buffer(
        static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity) + 1)));
    if (!buffer) return nullptr;
    int64_t filled = 0;
    while (filled < size) {
        if (filled == capacity) {
            int64_t grown = std::min(size, capacity * 2);
            auto* larger = static_cast<unsigned char*>(std::realloc(buffer.get(), static_cast<size_t>(grown) + 1));
            if (larger == nullptr) return nullptr;
            buffer.release();
            buffer.reset(larger);
            capacity = grown;
        }
        la_ssize_t got = archive_read_data(reader, buffer.get() + filled, static_cast<size_t>(capacity - filled));
        if (got <= 0) return nullptr;
        filled += got;
    }
    unsigned char extra;
    if (archive_read_data(reader, &extra, 1) != 0) return nullptr;
    buffer.get()[size] = 0;
    return buffer.release();
}

// The header of the current entry of a RAR 1.5-4.x archive, when it can be found.
bool currentRar4Header(const ArchiveFile& file, bool rar4, archive* reader, Rar4FileHeader& header) {
    return rar4 && findRar4FileHeader(file, archive_read_header_position(reader), header);
}

unsigned char* extractMember(archive* reader, archive_entry* entry, const Rar4FileHeader* rar4,
                             uint32_t& size) {
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_is_data_encrypted(entry)) return nullptr;
    if (!archive_entry_size_is_set(entry)) return nullptr;
    int64_t declared = archive_entry_size(entry);
    if (declared < 0 || declared > kMaxMemberBytes) return nullptr;
    std::unique_ptr<unsigned char, FreeDeleter> data(readMemberData(reader, declared));
    if (!data) return nullptr;
    // libarchive leaves the CRC-32 of stored RAR 1.5-4.x members unchecked; a member split over
    // volumes carries the CRC-32 of its last part only.
    if (rar4 != nullptr && (rar4->flags & (kRar4SplitBefore | kRar4SplitAfter)) == 0 &&
        uint32_t(crc32(0, data.get(), uInt(declared))) != rar4->fileCrc)
        return nullptr;
    size = static_cast<uint32_t>(declared);
    return data.release();
}

} // namespace

std::string foldRarName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

int listArchive(const char* archivePath, RarListItem** head) {
    if (archivePath == nullptr || head == nullptr) return 0;
    Utf8LocaleScope utf8;
    ArchiveFile file(archivePath);
    ArchiveReader reader = openRarReader(file);
    if (!reader) return 0;
    bool rar4 = isRar4Archive(file);
    ListBuilder list;
    // A damaged header ends the listing; the members before it stay listed and readable.
    while (archive_entry* entry = nextMember(reader.get())) {
        if (list.count() == INT32_MAX) break;
        Rar4FileHeader header;
        bool known = currentRar4Header(file, rar4, reader.get(), header);
        RarListItem* item = makeItem(entry, known ? &header : nullptr);
        if (item == nullptr) return 0;
        list.append(item);
    }
    if (list.count() == 0) return 0;
    *head = list.release();
    return list.count();
}

void freeArchiveList(RarListItem* head) {
    while (head != nullptr) {
        RarListItem* next = head->next;
        std::free(head->name);
        std::free(head);
        head = next;
    }
}

int extractFile(unsigned char** buffer, uint32_t* size, const char* memberName,
                const char* archivePath, const char* /*password*/) {
    if (buffer != nullptr) *buffer = nullptr;
    if (size != nullptr) *size = 0;
    if (buffer == nullptr || size == nullptr || memberName == nullptr || archivePath == nullptr) return 0;
    Utf8LocaleScope utf8;
    ArchiveFile file(archivePath);
    ArchiveReader reader = openRarReader(file);
    if (!reader) return 0;
    bool solid = isSolidArchive(file);
    bool rar4 = isRar4Archive(file);
    std::string wanted = foldRarName(memberName);
    while (archive_entry* entry = nextMember(reader.get())) {
        const char* name = entryName(entry);
        if (name != nullptr && foldRarName(name) == wanted) {
            Rar4FileHeader header;
            bool known = currentRar4Header(file, rar4, reader.get(), header);
            uint32_t count = 0;
            unsigned char* data = extractMember(reader.get(), entry, known ? &header : nullptr, count);
            if (data == nullptr) return 0;
            *buffer = data;
            *size = count;
            return 1;
        }
        if (solid) drainMember(reader.get());
    }
    return 0;
}
