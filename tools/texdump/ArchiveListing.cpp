/*
 * Copies the names and sizes of an archive's entries into ArchiveMember rows, which are appended
 * to the caller's vector without clearing it.
 */
#include "tools/texdump/ArchiveListing.h"

#include <memory>

#include "files/ZipFileSystem.h"
#include "files/internal/RarKit.h"

bool listZipMembers(const std::string& archive, std::vector<ArchiveMember>& members, ZipFindings& findings) {
    ZipFileSystem zip(archive);
    // Read before the isOk test so that the caller still gets this reason when the archive is
    // refused; noDirectory is only set for an accepted one.
    findings.overlongName = zip.hasOverlongName();
    if (!zip.isOk()) return false;
    findings.noDirectory = !zip.hasDirectory();
    for (const ZipEntry& entry : zip.getEntries()) {
        members.push_back(ArchiveMember{entry.name, entry.uncompressedSize});
    }
    return true;
}

bool listRarMembers(const std::string& archive, std::vector<ArchiveMember>& members) {
    RarListItem* head = nullptr;
    if (listArchive(archive.c_str(), &head) < 1) return false;
    // Owns the whole chain, so it is released even if push_back throws; the loop only borrows the
    // items.
    std::unique_ptr<RarListItem, RarListDeleter> list(head);
    for (const RarListItem* item = head; item != nullptr; item = item->next) {
        members.push_back(ArchiveMember{std::string(item->name, item->nameSize), item->unpackedSize});
    }
    return true;
}
