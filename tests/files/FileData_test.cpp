#include "files/FileData.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestPaths.h"

namespace {

FileData* overBytes(const std::string& bytes) {
    void* buffer = std::malloc(bytes.size() > 0 ? bytes.size() : 1);
    std::memcpy(buffer, bytes.data(), bytes.size());
    return new FileData(buffer, static_cast<int32_t>(bytes.size()));
}

TEST(FileData, ReadsWholeFileWithEitherSeparator) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.bin"), std::string("hello")));
    std::string backslashed = dir.path() + "\\a.bin";
    FileData data(backslashed.c_str());
    ASSERT_TRUE(data.isOk());
    EXPECT_EQ(data.getLength(), 5);
    EXPECT_EQ(data.getName(), dir.file("a.bin"));
    EXPECT_EQ(std::memcmp(data.getPtr(0), "hello", 5), 0);
}

TEST(FileData, EmptyAndMissingFiles) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("empty"), std::string()));
    FileData empty(dir.file("empty").c_str());
    EXPECT_TRUE(empty.isOk());
    EXPECT_EQ(empty.getLength(), 0);
    EXPECT_EQ(empty.getByte(), -1);
    char byte;
    EXPECT_EQ(empty.getBytes(&byte, 1), -1);
    std::string text;
    EXPECT_FALSE(empty.getString(text, '\n'));
    EXPECT_EQ(empty.getPtr(0), nullptr);

    FileData missing(dir.file("absent").c_str());
    EXPECT_FALSE(missing.isOk());
    EXPECT_EQ(missing.getLength(), 0);
}

TEST(FileData, PositionsClampAtBothEnds) {
    std::unique_ptr<FileData> data(overBytes("0123456789"));
    EXPECT_EQ(*data->getPtr(9), '9');
    EXPECT_EQ(data->getPtr(10), nullptr);
    EXPECT_EQ(data->getPtr(-1), nullptr);
    EXPECT_EQ(data->seek(-5), 0);
    EXPECT_EQ(data->seek(20), 10);
    EXPECT_EQ(data->skip(-100), 0);
    EXPECT_EQ(data->skip(INT32_MAX), 10);
    data->seek(7);
    char out[10];
    EXPECT_EQ(data->getBytes(out, 10), 3);
    EXPECT_EQ(data->getPosition(), 10);
    EXPECT_EQ(data->getBytes(out, 10), -1);
    data->seek(0);
    EXPECT_EQ(data->getBytes(out, -1), -1);
}

TEST(FileData, GetStringSplitsOnDelimiter) {
    struct Case {
        std::string bytes;
        uint8_t delimiter;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {std::string("ab\r\ncd"), 13, {"ab", "cd"}},
        {std::string("\nx"), 10, {"", "x"}},
        {std::string("a\xC8" "b"), 200, {"a", "b"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FileData> data(overBytes(c.bytes));
        std::string piece;
        for (const std::string& expected : c.pieces) {
            ASSERT_TRUE(data->getString(piece, c.delimiter));
            EXPECT_EQ(piece, expected);
        }
        EXPECT_FALSE(data->getString(piece, c.delimiter));
    }
}

} // namespace
