#include "files/rarhelper/RarArchiveReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <archive.h>
#include <archive_entry.h>

#include "base/ByteReader.h"
#include "base/FileDescriptor.h"

namespace {

constexpr size_t kReadBlockSize = 64 * 1024;

uint64_t readVarint(ByteReader& in) {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        uint8_t byte = in.u8();
        value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
    return value;
}

// Whether the main archive header marks a solid archive (RAR 1.5-4.x or RAR5 layout).
bool isSolidArchive(int descriptor) {
    static const uint8_t kRar4Marker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
    static const uint8_t kRar5Marker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
    uint8_t bytes[64] = {};
    int64_t count = readFullyAt(descriptor, 0, bytes, sizeof bytes);
    if (count <= 0) return false;
    ByteReader in(bytes, static_cast<size_t>(count));
    if (in.has(sizeof kRar4Marker) && std::memcmp(bytes, kRar4Marker, sizeof kRar4Marker) == 0) {
        in.skip(sizeof kRar4Marker + 2);  // marker, header CRC
        uint8_t type = in.u8();
        uint16_t flags = in.u16le();
        return in.ok() && type == 0x73 && (flags & 0x0008) != 0;
    }
    if (in.has(sizeof kRar5Marker) && std::memcmp(bytes, kRar5Marker, sizeof kRar5Marker) == 0) {
        in.skip(sizeof kRar5Marker + 4);  // marker, header CRC
        readVarint(in);                   // header size
        uint64_t type = readVarint(in);
        uint64_t headerFlags = readVarint(in);
        if (headerFlags & 0x1) readVarint(in);  // extra area size
        if (headerFlags & 0x2) readVarint(in);  // data size
        uint64_t archiveFlags = readVarint(in);
        return in.ok() && type == 1 && (archiveFlags & 0x4) != 0;
    }
    return false;
}

} // namespace

Utf8LocaleScope::Utf8LocaleScope() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0))) {
    if (utf8_ != locale_t(0)) previous_ = uselocale(utf8_);
}

Utf8LocaleScope::~Utf8LocaleScope() {
    if (utf8_ == locale_t(0)) return;
    uselocale(previous_);
    freelocale(utf8_);
}

void RarArchiveReader::ArchiveDeleter::operator()(archive* reader) const { archive_read_free(reader); }

RarArchiveReader::RarArchiveReader(int descriptor) : descriptor_(descriptor) {
    if (descriptor_ < 0) return;
    std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
    if (!reader) return;
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    if (archive_read_open_fd(reader.get(), descriptor_, kReadBlockSize) != ARCHIVE_OK) return;
    reader_ = std::move(reader);
    solid_ = isSolidArchive(descriptor_);
}

RarArchiveReader::~RarArchiveReader() = default;

archive_entry* RarArchiveReader::nextMember() {
    if (!reader_) return nullptr;
    archive_entry* entry = nullptr;
    // NOTE: libarchive's RAR5 reader takes a name that does not convert for an allocation
    // failure, and ends the process, whenever errno still holds ENOMEM from any earlier failed
    // allocation; a clear errno leaves it the ordinary header error.
    errno = 0;
    int status = archive_read_next_header(reader_.get(), &entry);
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return nullptr;
    return entry;
}

const char* RarArchiveReader::memberName(archive_entry* entry) {
    const char* name = archive_entry_pathname(entry);
    return name ? name : archive_entry_pathname_utf8(entry);
}

bool RarArchiveReader::currentHeader(RarMemberHeader& header) const {
    if (!reader_) return false;
    const bool rar5 = archive_format(reader_.get()) == ARCHIVE_FORMAT_RAR_V5;
    // Nothing of the member's data is consumed yet: the filter stands where the data begins.
    return findMemberHeader(descriptor_, rar5, archive_read_header_position(reader_.get()),
                            archive_filter_bytes(reader_.get(), 0), header);
}

void RarArchiveReader::passMember() {
    if (!solid_ || !reader_) return;
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[kReadBlockSize]);
    while (archive_read_data(reader_.get(), scratch.get(), kReadBlockSize) > 0) {
    }
}

bool RarArchiveReader::readMemberData(int64_t size, MemberSink& sink) {
    if (!reader_ || size < 0) return false;
    int64_t filled = 0;
    while (filled < size) {
        size_t room = 0;
        uint8_t* destination = sink.reserve(static_cast<size_t>(size - filled), room);
        if (destination == nullptr || room == 0) return false;
        la_ssize_t got = archive_read_data(reader_.get(), destination, room);
        if (got <= 0 || !sink.commit(static_cast<size_t>(got))) return false;
        filled += got;
    }
    // The end of the data is where libarchive reports a CRC mismatch; more data is a mismatch too.
    unsigned char extra;
    return archive_read_data(reader_.get(), &extra, 1) == 0;
}
