#pragma once
// The packed records of the ZIP format that the ZIP source reads, and their constants: the three
// records every archive has, and the ZIP64 end record, its locator and the ZIP64 extra field,
// which hold the 64-bit counts, sizes and offsets of archives too large for the 32-bit fields.
// files/internal/ZipRecordReaders.h decodes them field by field, never by casting the bytes.

#include <cstddef>
#include <cstdint>

constexpr uint32_t kZipEndSignature = 0x06054b50;     // "PK\5\6"
constexpr uint32_t kZipCentralSignature = 0x02014b50; // "PK\1\2"
constexpr uint32_t kZipLocalSignature = 0x04034b50;   // "PK\3\4"
constexpr uint32_t kZip64EndSignature = 0x06064b50;     // "PK\6\6"
constexpr uint32_t kZip64LocatorSignature = 0x07064b50; // "PK\6\7"

constexpr size_t kZipEndRecordSize = 22;
constexpr size_t kZipCentralHeaderSize = 46;
constexpr size_t kZipLocalHeaderSize = 30;
constexpr size_t kZipMaxCommentLength = 65535;
constexpr size_t kZip64EndRecordSize = 56;
constexpr size_t kZip64LocatorSize = 20;

// A 32-bit size or offset of this value stands for the 64-bit one in the ZIP64 extra field (a
// central record's) or in the ZIP64 end record (the end record's).
constexpr uint32_t kZip64Marker = 0xFFFFFFFF;
// The header id of the ZIP64 extra field block.
constexpr uint16_t kZip64ExtraId = 0x0001;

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

// ZIP64 end of central directory record; the "size of the record" counts the bytes after its
// first 12 (extensible data may follow the fixed fields).
struct Zip64EndRecord {
    uint32_t signature = 0;
    uint64_t recordSize = 0;
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint32_t diskNumber = 0;
    uint32_t directoryDisk = 0;
    uint64_t diskRecordCount = 0;
    uint64_t totalRecordCount = 0;
    uint64_t directorySize = 0;
    uint64_t directoryOffset = 0;
};

// ZIP64 end of central directory locator: stands right before the end record and says where the
// ZIP64 end record is.
struct Zip64Locator {
    uint32_t signature = 0;
    uint32_t endRecordDisk = 0;
    uint64_t endRecordOffset = 0;
    uint32_t diskCount = 0;
};
