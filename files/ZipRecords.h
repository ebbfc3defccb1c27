#pragma once
// The three packed records of the ZIP format that the ZIP source reads. They are decoded field
// by field from little-endian bytes through ByteReader, never by casting the bytes.

#include <cstddef>
#include <cstdint>

#include "base/ByteReader.h"

constexpr uint32_t kZipEndSignature = 0x06054b50;     // "PK\5\6"
constexpr uint32_t kZipCentralSignature = 0x02014b50; // "PK\1\2"
constexpr uint32_t kZipLocalSignature = 0x04034b50;   // "PK\3\4"

constexpr size_t kZipEndRecordSize = 22;
constexpr size_t kZipCentralHeaderSize = 46;
constexpr size_t kZipLocalHeaderSize = 30;
constexpr size_t kZipMaxCommentLength = 65535;

constexpr uint16_t kZipMethodStored = 0;
constexpr uint16_t kZipMethodDeflated = 8;

// General purpose flag bit 0: the member data is encrypted.
constexpr uint16_t kZipFlagEncrypted = 0x0001;

// End of central directory record; a comment of commentLength bytes follows it.
struct ZipEndRecord {
    uint32_t signature = 0;
    uint16_t diskNumber = 0;
    uint16_t directoryDisk = 0;
    uint16_t diskRecordCount = 0;
    uint16_t totalRecordCount = 0;
    uint32_t directorySize = 0;
    uint32_t directoryOffset = 0;
    uint16_t commentLength = 0;
};

// The run of fields from versionNeeded to extraLength, which the central and the local header
// store alike (the central header after versionMadeBy, the local one after its signature).
struct ZipMemberFields {
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t modificationTime = 0;
    uint16_t modificationDate = 0;
    uint32_t crc32 = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
};

// Central directory file header; the name, the extra field and the file comment follow it.
struct ZipCentralHeader : ZipMemberFields {
    uint32_t signature = 0;
    uint16_t versionMadeBy = 0;
    uint16_t commentLength = 0;
    uint16_t startDisk = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    uint32_t localHeaderOffset = 0;
};

// Local file header; the name, the extra field and then the member data follow it.
struct ZipLocalHeader : ZipMemberFields {
    uint32_t signature = 0;
};

inline void readZipMemberFields(ByteReader& in, ZipMemberFields& fields) {
    fields.versionNeeded = in.u16le();
    fields.flags = in.u16le();
    fields.method = in.u16le();
    fields.modificationTime = in.u16le();
    fields.modificationDate = in.u16le();
    fields.crc32 = in.u32le();
    fields.compressedSize = in.u32le();
    fields.uncompressedSize = in.u32le();
    fields.nameLength = in.u16le();
    fields.extraLength = in.u16le();
}

// Each reader decodes one record from the start of the bytes; false when fewer bytes than the
// record's size are given (the record is then left as it was).
inline bool readZipEndRecord(const uint8_t* bytes, size_t size, ZipEndRecord& record) {
    ByteReader in(bytes, size);
    if (!in.has(kZipEndRecordSize)) return false;
    record.signature = in.u32le();
    record.diskNumber = in.u16le();
    record.directoryDisk = in.u16le();
    record.diskRecordCount = in.u16le();
    record.totalRecordCount = in.u16le();
    record.directorySize = in.u32le();
    record.directoryOffset = in.u32le();
    record.commentLength = in.u16le();
    return in.ok();
}

inline bool readZipCentralHeader(const uint8_t* bytes, size_t size, ZipCentralHeader& header) {
    ByteReader in(bytes, size);
    if (!in.has(kZipCentralHeaderSize)) return false;
    header.signature = in.u32le();
    header.versionMadeBy = in.u16le();
    readZipMemberFields(in, header);
    header.commentLength = in.u16le();
    header.startDisk = in.u16le();
    header.internalAttributes = in.u16le();
    header.externalAttributes = in.u32le();
    header.localHeaderOffset = in.u32le();
    return in.ok();
}

inline bool readZipLocalHeader(const uint8_t* bytes, size_t size, ZipLocalHeader& header) {
    ByteReader in(bytes, size);
    if (!in.has(kZipLocalHeaderSize)) return false;
    header.signature = in.u32le();
    readZipMemberFields(in, header);
    return in.ok();
}
