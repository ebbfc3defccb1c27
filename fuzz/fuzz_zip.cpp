// The ZIP source over a temporary file holding the input: the central directory reader, then a
// read of every listed member (stored or deflated) and of one name the archive may not hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "files/ZipFileSystem.h"

namespace {

// A directory may list thousands of records; reading a few already exercises every path.
constexpr int kMaxMembersRead = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string path = fuzzsupport::writeScratchFile("archive.zip", bytes, size);
    if (path.empty()) return 0;
    ZipFileSystem archive(path);
    if (!archive.isOk()) return 0;
    int read = 0;
    for (const ZipEntry& entry : archive.getEntries()) {
        if (++read > kMaxMembersRead) break;
        std::unique_ptr<FileData> member(archive.getFile(entry.name));
        if (!member) continue;
        if (!member->isOk() && member->getLength() != 0) std::abort();
        // Every byte of the member must be readable.
        if (member->getLength() > 0) {
            const volatile uint8_t* first = member->getPtr(0);
            const volatile uint8_t* last = member->getPtr(member->getLength() - 1);
            if (first == nullptr || last == nullptr) std::abort();
            (void)*first;
            (void)*last;
        }
    }
    std::unique_ptr<FileData> absent(archive.getFile("Textures\\NotThere.bmp"));
    return 0;
}
