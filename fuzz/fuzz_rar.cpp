// The RAR kit over a temporary file holding the input: listArchive, then extractFile for every
// listed member (up to a bound) and for one name the archive may not hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "files/RarKit.h"

namespace {

constexpr int kMaxMembersExtracted = 16;

void extractAndCheck(const char* memberName, const std::string& archivePath) {
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    if (extractFile(&buffer, &size, memberName, archivePath.c_str(), nullptr) == 0) {
        if (buffer != nullptr || size != 0) std::abort();
        return;
    }
    if (buffer == nullptr) std::abort();
    // The member's bytes and the zero byte after them.
    const volatile unsigned char* end = buffer + size;
    if (*end != 0) std::abort();
    if (size > 0) (void)buffer[0];
    std::free(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string path = fuzzsupport::writeScratchFile("archive.rar", bytes, size);
    if (path.empty()) return 0;
    RarListItem* head = nullptr;
    const int count = listArchive(path.c_str(), &head);
    if (count <= 0) {
        if (head != nullptr) std::abort();
        return 0;
    }
    int listed = 0;
    int extracted = 0;
    for (const RarListItem* item = head; item != nullptr; item = item->next) {
        ++listed;
        if (item->name == nullptr) std::abort();
        if (std::min<size_t>(std::strlen(item->name), UINT16_MAX) != item->nameSize) std::abort();
        if (extracted++ < kMaxMembersExtracted) extractAndCheck(item->name, path);
    }
    if (listed != count) std::abort();
    freeArchiveList(head);
    extractAndCheck("Textures/NotThere.bmp", path);
    return 0;
}
