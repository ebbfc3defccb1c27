// The RAR helper's libarchive work over a temporary file holding the input, run in this process
// under the sanitizers: the listing, then the extraction of every listed member (up to a bound)
// and of one name the archive may not hold. The kit's callers reach it through the helper
// program; the reply they read back is fuzzed by fuzz_rar_reply.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "files/rarhelper/InProcessRarKit.h"

namespace {

constexpr int kMaxMembersExtracted = 16;

void extractAndCheck(const char* memberName, const std::string& archivePath) {
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    if (extractFileInProcess(&buffer, &size, memberName, archivePath.c_str()) == 0) {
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
    const int count = listArchiveInProcess(path.c_str(), &head);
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
