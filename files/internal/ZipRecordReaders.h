#pragma once
// Decoding of the ZIP records from little-endian bytes, field by field through ByteReader.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "base/ByteReader.h"
#include "files/ZipRecords.h"

inline uint64_t readU64le(ByteReader& in) {
    const uint64_t low = in.u32le();
    return low | uint64_t(in.u32le()) << 32;
}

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

inline bool readZip64EndRecord(const uint8_t* bytes, size_t size, Zip64EndRecord& record) {
    ByteReader in(bytes, size);
    if (!in.has(kZip64EndRecordSize)) return false;
    record.signature = in.u32le();
    record.recordSize = readU64le(in);
    record.versionMadeBy = in.u16le();
    record.versionNeeded = in.u16le();
    record.diskNumber = in.u32le();
    record.directoryDisk = in.u32le();
    record.diskRecordCount = readU64le(in);
    record.totalRecordCount = readU64le(in);
    record.directorySize = readU64le(in);
    record.directoryOffset = readU64le(in);
    return in.ok();
}

inline bool readZip64Locator(const uint8_t* bytes, size_t size, Zip64Locator& locator) {
    ByteReader in(bytes, size);
    if (!in.has(kZip64LocatorSize)) return false;
    locator.signature = in.u32le();
    locator.endRecordDisk = in.u32le();
    locator.endRecordOffset = readU64le(in);
    locator.diskCount = in.u32le();
    return in.ok();
}

// The 64-bit sizes and local header offset of a central record: each field the record holds as
// kZip64Marker is taken from the ZIP64 block of its extra field, which stores only those, in this
// order. A field the block does not hold keeps the marker (such a member cannot be read).
struct Zip64MemberFields {
    uint64_t uncompressedSize = 0;
    uint64_t compressedSize = 0;
    uint64_t localHeaderOffset = 0;
};

inline bool needsZip64Extra(const ZipCentralHeader& header) {
    return header.uncompressedSize == kZip64Marker || header.compressedSize == kZip64Marker ||
           header.localHeaderOffset == kZip64Marker;
}

inline Zip64MemberFields readZip64MemberFields(const ZipCentralHeader& header, const uint8_t* extra, size_t size) {
    Zip64MemberFields fields{header.uncompressedSize, header.compressedSize, header.localHeaderOffset};
    ByteReader in(extra, size);
    while (in.has(4)) {
        const uint16_t id = in.u16le();
        const uint16_t length = in.u16le();
        if (!in.has(length)) break;
        if (id != kZip64ExtraId) {
            in.skip(length);
            continue;
        }
        ByteReader block(in.current(), length);
        for (uint64_t* field : {&fields.uncompressedSize, &fields.compressedSize, &fields.localHeaderOffset}) {
            if (*field != kZip64Marker) continue;
            if (!block.has(8)) break;
            *field = readU64le(block);
        }
        break;
    }
    return fields;
}
