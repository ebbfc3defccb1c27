/*
 * Walks an archive through a RarArchiveReader made on the caller's descriptor, either turning
 * members into RarListItem records for a visitor or streaming one member into a sink. Both walks
 * loop on nextMember until it returns null. The stored header from currentHeader refines a listing
 * when it is found, but extraction cannot go on without it.
 */
#include "files/rarhelper/RarReading.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include <archive_entry.h>

#include "files/internal/RarProtocol.h"

namespace {

// Packs local time in DOS form, in two-second steps: 2024-03-05 10:20:31 gives date 0x5865 and
// time 0x528F, so 0x5865528F. Years before 1980 have no DOS form and give 0.
uint32_t dosTime(time_t seconds) {
    struct tm local;
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) return 0;
    uint32_t date = uint32_t((local.tm_year - 80) << 9) | uint32_t((local.tm_mon + 1) << 5) |
                    uint32_t(local.tm_mday);
    uint32_t time = uint32_t(local.tm_hour << 11) | uint32_t(local.tm_min << 5) | uint32_t(local.tm_sec / 2);
    return (date << 16) | time;
}

RarListItem listedFields(archive_entry* entry, const std::string& name, const RarMemberHeader* rar4) {
    RarListItem item{};
    item.nameSize = static_cast<uint16_t>(name.size());
    int64_t size = archive_entry_size(entry);
    // A negative size becomes 0 and one past 32 bits becomes UINT32_MAX, so the cast cannot wrap.
    item.unpackedSize = size < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(size, UINT32_MAX));
    item.fileTime = archive_entry_mtime_is_set(entry) ? dosTime(archive_entry_mtime(entry)) : 0;
    item.attributes = archive_entry_mode(entry);
    // Stored fields replace those derived from libarchive; without them the packed size, CRC-32
    // and method keep their initial values.
    if (rar4 != nullptr) {
        item.packedSize = rar4->packedSize;
        item.hostSystem = rar4->hostSystem;
        item.fileCrc = rar4->fileCrc;
        item.fileTime = rar4->fileTime;
        item.unpackVersion = rar4->unpackVersion;
        item.method = rar4->method;
        item.attributes = rar4->attributes;
    }
    return item;
}

bool extractCurrent(RarArchiveReader& reader, archive_entry* entry, ExtractionSink& sink) {
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_is_data_encrypted(entry)) return false;
    if (!archive_entry_size_is_set(entry)) return false;
    int64_t declared = archive_entry_size(entry);
    if (declared < 0 || declared > int64_t(rarprotocol::kMaxMemberBytes)) return false;
    // Without its stored header the member's CRC-32 cannot be checked: it is not served.
    RarMemberHeader header;
    if (!reader.currentHeader(header)) return false;
    MemberStart start;
    start.size = static_cast<uint32_t>(declared);
    // libarchive leaves the CRC-32 of stored members unchecked; a member split over volumes
    // carries the CRC-32 of its last part only.
    start.hasCrc = header.hasCrc && !header.split;
    start.crc = header.fileCrc;
    // The sink learns the size before any data comes, and if it refuses, no data is read.
    return sink.begin(start) && reader.readMemberData(declared, sink);
}

} // namespace

int listMembers(int descriptor, const MemberVisitor& visit) {
    RarArchiveReader reader(descriptor);
    if (!reader.isOpen()) return 0;
    int count = 0;
    while (archive_entry* entry = reader.nextMember()) {
        // Tested before the visit, so at most kMaxMembers members are visited.
        if (uint32_t(count) == rarprotocol::kMaxMembers) break;
        const char* name = RarArchiveReader::memberName(entry);
        std::string utf8 = name ? name : "";
        if (utf8.size() > rarprotocol::kMaxNameBytes) break;
        RarMemberHeader header;
        bool rar4 = reader.currentHeader(header) && !header.rar5;
        if (!visit(listedFields(entry, utf8, rar4 ? &header : nullptr), utf8)) break;
        ++count;
    }
    return count;
}

bool extractMember(int descriptor, const std::string& name, ExtractionSink& sink) {
    RarArchiveReader reader(descriptor);
    if (!reader.isOpen()) return false;
    const std::string wanted = foldRarName(name);
    while (archive_entry* entry = reader.nextMember()) {
        const char* memberName = RarArchiveReader::memberName(entry);
        // The first match settles the result: if it cannot be extracted, later members of the same
        // name are not tried.
        if (memberName != nullptr && foldRarName(memberName) == wanted) return extractCurrent(reader, entry, sink);
        reader.passMember();
    }
    return false;
}
