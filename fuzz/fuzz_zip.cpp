// The ZIP source over a temporary file holding the input: the central directory reader, then a
// read of every listed member (stored or deflated) and of one name the archive may not hold.
// Each member is read again through zlib alone; any difference from the source's reading (which
// tries libdeflate first) is a finding, but for those of the one list (base/KnownInflateDifferences.h,
// docs/performance.md): a member whose stream zlib refuses is served when libdeflate's reading of
// it matches the member's CRC-32, and such a member passes when zlib's own message and the walk of
// the stream as libdeflate reads it agree on a listed kind, with nothing of it closed. A single
// flipped bit turns length code 285 into 287 in a fixed-code block without changing that reading,
// so the fuzzer meets this often.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "base/KnownInflateDifferences.h"
#include "files/FileData.h"
#include "files/ZipFileSystem.h"
#include "files/internal/ArchiveFile.h"
#include "files/internal/ZipInflate.h"
#include "files/internal/ZipMember.h"
#include "support/ZlibRefusal.h"

namespace {

// A directory may list thousands of records; reading a few already exercises every path.
constexpr int kMaxMembersRead = 64;

// The compressed data of the member read last through keepCompressedData.
std::string compressedData;

// An inflater that keeps what readZipMember hands it and refuses the member.
bool keepCompressedData(uint8_t*, const ZipCentralHeader& header, const uint8_t* input) {
    compressedData.assign(reinterpret_cast<const char*>(input), header.compressedSize);
    return false;
}

// Whether the member's stream is one of the listed differences: zlib refuses it, and libdeflate
// reads it through past only what the list holds.
bool listedInflateDifference(const ArchiveFile& file, const ZipEntry& entry) {
    compressedData.clear();
    std::unique_ptr<FileData> none(readZipMember(file, entry.header, keepCompressedData));
    const uint8_t* stream = reinterpret_cast<const uint8_t*>(compressedData.data());
    const std::string refusal = testsupport::zlibRefusal(stream, compressedData.size(), -15);
    return inflateDifferencesAreListed(walkDeflateAsLibdeflate(stream, compressedData.size()), refusal.c_str());
}

// The entry read as the source reads it against its reading through zlib alone.
void compareWithZlib(const ArchiveFile& file, const ZipEntry& entry) {
    std::unique_ptr<FileData> served(readZipMember(file, entry));
    std::unique_ptr<FileData> reference(readZipMember(file, entry, inflateZipMemberWithZlib));
    if (served != nullptr && reference == nullptr) {
        std::unique_ptr<FileData> lenient(readZipMember(file, entry, inflateZipMemberWithLibdeflate));
        const bool knownDifference = lenient != nullptr && lenient->getLength() == served->getLength() &&
                                     std::memcmp(lenient->getCurrentPtr(), served->getCurrentPtr(),
                                                 size_t(served->getLength())) == 0;
        if (knownDifference && listedInflateDifference(file, entry)) return;
    }
    if ((served == nullptr) != (reference == nullptr)) std::abort();
    if (served == nullptr) return;
    if (served->getLength() != reference->getLength()) std::abort();
    // The trailing zero byte included.
    const size_t bytes = size_t(served->getLength()) + 1;
    if (std::memcmp(served->getCurrentPtr(), reference->getCurrentPtr(), bytes) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string path = fuzzsupport::writeScratchFile("archive.zip", bytes, size);
    if (path.empty()) return 0;
    ZipFileSystem archive(path);
    if (!archive.isOk()) return 0;
    ArchiveFile file(path);
    int read = 0;
    for (const ZipEntry& entry : archive.getEntries()) {
        if (++read > kMaxMembersRead) break;
        if (file.isOpen()) compareWithZlib(file, entry);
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
