#pragma once
// Decoding of the ZIP records from little-endian bytes, field by field through ByteReader.

#include <cstddef>
#include <cstdint>

#include "base/ByteReader.h"
#include "files/ZipRecords.h"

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
