#include "files/RarKit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "files/ArchiveFile.h"
#include "files/RarHelperCalls.h"
#include "files/RarProtocol.h"

int listArchiveWith(const RarHelperOptions& options, const char* archivePath, RarListItem** head) {
    if (archivePath == nullptr || head == nullptr) return 0;
    ArchiveFile archive(archivePath);
    if (!archive.isOpen()) return 0;
    const std::string program = options.program.empty() ? findRarHelper() : options.program;
    if (program.empty()) return 0;
    RarHelperProcess helper(program, {"list"}, archive.descriptor(), options.timeoutMilliseconds);
    return helper.started() ? readListingReply(helper, head) : 0;
}

int extractFileWith(const RarHelperOptions& options, unsigned char** buffer, uint32_t* size,
                    const char* memberName, const char* archivePath) {
    if (buffer != nullptr) *buffer = nullptr;
    if (size != nullptr) *size = 0;
    if (buffer == nullptr || size == nullptr || memberName == nullptr || archivePath == nullptr) return 0;
    // No member has a longer name, so the helper need not be asked.
    if (std::strlen(memberName) > rarprotocol::kMaxNameBytes) return 0;
    ArchiveFile archive(archivePath);
    if (!archive.isOpen()) return 0;
    const std::string program = options.program.empty() ? findRarHelper() : options.program;
    if (program.empty()) return 0;
    RarHelperProcess helper(program, {"extract", memberName}, archive.descriptor(), options.timeoutMilliseconds);
    if (!helper.started()) return 0;
    uint32_t count = 0;
    unsigned char* data = readMemberReply(helper, count, size_t(std::max<int64_t>(archive.length(), 0)));
    if (data == nullptr) return 0;
    *buffer = data;
    *size = count;
    return 1;
}

int listArchive(const char* archivePath, RarListItem** head) {
    return listArchiveWith(RarHelperOptions(), archivePath, head);
}

void freeArchiveList(RarListItem* head) {
    while (head != nullptr) {
        RarListItem* next = head->next;
        std::free(head->name);
        std::free(head);
        head = next;
    }
}

int extractFile(unsigned char** buffer, uint32_t* size, const char* memberName, const char* archivePath,
                const char* /*password*/) {
    return extractFileWith(RarHelperOptions(), buffer, size, memberName, archivePath);
}
