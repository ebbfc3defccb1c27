#include "files/RarKit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include <archive_entry.h>
#include <zlib.h>

#include "base/AsciiCase.h"
#include "base/HeapBuffer.h"
#include "base/Separators.h"
#include "files/RarArchiveReader.h"

namespace {

// Member bytes plus the trailing zero byte must fit a signed 32-bit count (FileData).
constexpr int64_t kMaxMemberBytes = 0x7FFFFFFE;

uint32_t dosTime(time_t seconds) {
    struct tm local;
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) return 0;
    uint32_t date = uint32_t((local.tm_year - 80) << 9) | uint32_t((local.tm_mon + 1) << 5) |
                    uint32_t(local.tm_mday);
    uint32_t time = uint32_t(local.tm_hour << 11) | uint32_t(local.tm_min << 5) | uint32_t(local.tm_sec / 2);
    return (date << 16) | time;
}

RarListItem* makeItem(archive_entry* entry, const RarMemberHeader* rar4) {
    std::unique_ptr<RarListItem, RarListDeleter> item(
        static_cast<RarListItem*>(std::calloc(1, sizeof(RarListItem))));
    if (!item) return nullptr;
    const char* name = RarArchiveReader::memberName(entry);
    size_t length = name ? std::strlen(name) : 0;
    item->name = static_cast<char*>(std::malloc(length + 1));
    if (item->name == nullptr) return nullptr;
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
    return item.release();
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

unsigned char* extractMember(RarArchiveReader& reader, archive_entry* entry, uint32_t& size) {
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_is_data_encrypted(entry)) return nullptr;
    if (!archive_entry_size_is_set(entry)) return nullptr;
    int64_t declared = archive_entry_size(entry);
    if (declared < 0 || declared > kMaxMemberBytes) return nullptr;
    // Without its stored header the member's CRC-32 cannot be checked: it is not served.
    RarMemberHeader header;
    if (!reader.currentHeader(header)) return nullptr;
    HeapBuffer<unsigned char> data(reader.readMemberData(declared));
    if (!data) return nullptr;
    // libarchive leaves the CRC-32 of stored members unchecked; a member split over volumes
    // carries the CRC-32 of its last part only.
    if (header.hasCrc && !header.split && uint32_t(crc32(0, data.get(), uInt(declared))) != header.fileCrc)
        return nullptr;
    size = static_cast<uint32_t>(declared);
    return data.release();
}

} // namespace

std::string foldRarName(const std::string& name) {
    return lowerAscii(forwardSlashes(name));
}

int listArchive(const char* archivePath, RarListItem** head) {
    if (archivePath == nullptr || head == nullptr) return 0;
    RarArchiveReader reader(archivePath);
    if (!reader.isOpen()) return 0;
    ListBuilder list;
    // A damaged header ends the listing; the members before it stay listed and readable.
    while (archive_entry* entry = reader.nextMember()) {
        if (list.count() == INT32_MAX) break;
        RarMemberHeader header;
        bool rar4 = reader.currentHeader(header) && !header.rar5;
        RarListItem* item = makeItem(entry, rar4 ? &header : nullptr);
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
    RarArchiveReader reader(archivePath);
    if (!reader.isOpen()) return 0;
    std::string wanted = foldRarName(memberName);
    while (archive_entry* entry = reader.nextMember()) {
        const char* name = RarArchiveReader::memberName(entry);
        if (name != nullptr && foldRarName(name) == wanted) {
            uint32_t count = 0;
            unsigned char* data = extractMember(reader, entry, count);
            if (data == nullptr) return 0;
            *buffer = data;
            *size = count;
            return 1;
        }
        reader.passMember();
    }
    return 0;
}
