#pragma once
// Reading one ZIP member, stored or deflated, into a new FileData.

#include <cstdint>

#include "files/ZipRecords.h"
#include "files/internal/ArchiveFile.h"
#include "files/internal/ZipInflate.h"

class FileData;
struct ZipEntry;

// The largest member held: its size and the trailing zero byte must fit a signed 32-bit count.
constexpr uint32_t kZipMaxMemberBytes = 0x7FFFFFFEu;
// Deflate expands at most 1032:1; anything claiming more is damaged or hostile.
constexpr uint64_t kZipMaxDeflateRatio = 1032;
constexpr uint64_t kZipDeflateSlack = 64 * 1024;

// Whether the sizes of a central record are believable for its method, before any allocation.
bool isPlausibleZipMember(const ZipCentralHeader& header);

// Reads the members of one archive file that stays open: through one window over the file (see
// ArchiveWindow: members read in file order cost a system call per 64 KiB, and nothing is read
// once the file has changed in place) and with one kept libdeflate decompressor.
class ZipMemberReader {
public:
    // Reads fail once the archive's stamp differs from the given one (by default, its stamp now).
    explicit ZipMemberReader(const ArchiveFile& archive) : window_(archive, stampOf(archive)) {}
    ZipMemberReader(const ArchiveFile& archive, const FileStamp& stamp) : window_(archive, stamp) {}

    // The member's bytes followed by one zero byte (not counted), or null when the local header
    // is missing or damaged, the method is neither stored nor deflated, the sizes are
    // implausible or lie beyond the file, a read fails or the deflate data is bad. The CRC-32 is
    // not compared (libdeflate's reading is kept only when it matches; zlib's reading is the
    // result). Sizes and the local header offset are the entry's, as it resolved them (ZIP64
    // fields, data before the archive); sizes beyond the 32-bit record are refused. Without an
    // inflater, deflated data goes through libdeflate with the kept decompressor, then zlib.
    FileData* read(const ZipEntry& entry, ZipInflater inflater = nullptr);
    // The same for a central record as it is stored.
    FileData* read(const ZipCentralHeader& header, ZipInflater inflater = nullptr);
    // How many reads went to the file.
    size_t fileReads() const { return window_.fileReads(); }
    const FileStamp& stamp() const { return window_.stamp(); }

private:
    FileData* readAt(const ZipCentralHeader& header, int64_t localOffset, ZipInflater inflater);
    FileData* readLarge(const ZipCentralHeader& header, int64_t localOffset, ZipInflater inflater);
    bool decode(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* data, ZipInflater inflater);

    ArchiveWindow window_;
    ZipDecompressor decompressor_;
};

// One member read on its own, as ZipMemberReader reads it.
FileData* readZipMember(const ArchiveFile& archive, const ZipCentralHeader& header, ZipInflater inflater = nullptr);
FileData* readZipMember(const ArchiveFile& archive, const ZipEntry& entry, ZipInflater inflater = nullptr);
