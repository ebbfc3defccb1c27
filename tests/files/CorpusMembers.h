#pragma once
// The member tables of the corpus archive tests: one row per member asked for, and its check
// through the archive's file source.

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>
#include <zlib.h>

#include "files/FileData.h"
#include "files/FileSystem.h"

namespace corpusmembers {

struct CorpusCase {
    const char* archive;
    const char* member;
    bool served;
    int32_t size;
    uint32_t crc; // 0: not checked
};

inline uint32_t crcOf(const FileData& data) {
    return uint32_t(crc32(0, data.getCurrentPtr(), uInt(data.getLength())));
}

// The member is served exactly when the row says so, with the row's size and CRC-32.
inline void expectMember(FileSystem& source, const CorpusCase& c) {
    std::unique_ptr<FileData> data(source.getFile(c.member));
    ASSERT_EQ(data != nullptr, c.served) << c.archive << ": " << c.member;
    if (!data) return;
    EXPECT_EQ(data->getLength(), c.size) << c.archive;
    if (c.crc != 0) {
        EXPECT_EQ(crcOf(*data), c.crc) << c.archive;
    }
}

} // namespace corpusmembers
