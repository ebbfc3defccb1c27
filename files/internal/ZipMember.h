#pragma once
// Reading one ZIP member, stored or deflated, into a new FileData.

#include <cstdint>

#include "files/ZipRecords.h"
#include "files/internal/ZipInflate.h"

class ArchiveFile;
class FileData;

// The largest member held: its size and the trailing zero byte must fit a signed 32-bit count.
constexpr uint32_t kZipMaxMemberBytes = 0x7FFFFFFEu;
// Deflate expands at most 1032:1; anything claiming more is damaged or hostile.
constexpr uint64_t kZipMaxDeflateRatio = 1032;
constexpr uint64_t kZipDeflateSlack = 64 * 1024;

// Whether the sizes of a central record are believable for its method, before any allocation.
bool isPlausibleZipMember(const ZipCentralHeader& header);

// The member's bytes followed by one zero byte (not counted), or null when the local header is
// missing or damaged, the method is neither stored nor deflated, the sizes are implausible or
// lie beyond the file, a read fails or the deflate data is bad. The CRC-32 is not compared
// (libdeflate's reading is kept only when it matches; zlib's reading is the result).
FileData* readZipMember(const ArchiveFile& archive, const ZipCentralHeader& header,
                        ZipInflater inflater = inflateZipMember);
