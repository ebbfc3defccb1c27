/*
 * Pins down how file contents are held in memory and read through a moving position. The bytes
 * come from a path on disk, from a malloc buffer handed over, or from copyToFileData, which makes
 * its own copy. Reads, seek and skip share one position that stays between 0 and the length, and
 * its end shows as -1 from getByte and getBytes and as false from getString. A failed load is told
 * from an empty file by isOk alone, as both have length 0.
 */
#include "files/FileData.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TestPaths.h"

namespace {

// Keeps no hold on the buffer once FileData has it; the caller owns the returned object.
FileData* overBytes(const std::string& bytes) {
    // malloc(0) may return null, which would turn an empty string into the case of a missing
    // buffer, so at least one byte is requested.
    void* buffer = std::malloc(bytes.size() > 0 ? bytes.size() : 1);
    std::memcpy(buffer, bytes.data(), bytes.size());
    return new FileData(buffer, static_cast<int32_t>(bytes.size()));
}

// The copy holds the bytes, not the caller's buffer, and refuses what no FileData can hold.
TEST(FileData, CopyOfBytes) {
    std::string bytes = "abc";
    const std::unique_ptr<FileData> copy = copyToFileData(bytes.data(), bytes.size());
    ASSERT_NE(copy, nullptr);
    // Changing the source after the copy shows that the two share no memory: the copy still reads
    // 'a'.
    bytes[0] = 'x';
    EXPECT_EQ(copy->getLength(), 3);
    EXPECT_EQ(copy->getByte(), 'a');
    EXPECT_EQ(copy->getName(), "");
    // Null with a count of 0 is valid and gives an empty object that is ok, not a null result.
    const std::unique_ptr<FileData> empty = copyToFileData(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isOk());
    EXPECT_EQ(empty->getLength(), 0);
    // The count 2147483648 is one more than int32_t holds. It must be refused before a byte is
    // copied, since only three bytes lie behind the pointer.
    EXPECT_EQ(copyToFileData(bytes.data(), size_t(INT32_MAX) + 1), nullptr);
}

TEST(FileData, ReadsWholeFileWithEitherSeparator) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.bin"), std::string("hello")));
    // On POSIX a backslash is an ordinary file name character, so this path opens only because it
    // is converted; getName then reports the slash form.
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
    // At the end the result is -1 rather than 0, even for an empty file that loaded well.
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
    // getPtr accepts indexes 0 to 9 here, while seek may also rest on 10, the position just past
    // the last byte.
    EXPECT_EQ(*data->getPtr(9), '9');
    EXPECT_EQ(data->getPtr(10), nullptr);
    EXPECT_EQ(data->getPtr(-1), nullptr);
    EXPECT_EQ(data->seek(-5), 0);
    EXPECT_EQ(data->seek(20), 10);
    EXPECT_EQ(data->skip(-100), 0);
    EXPECT_EQ(data->skip(INT32_MAX), 10);
    data->seek(7);
    char out[10];
    // From position 7 only three of the ten requested bytes are left, so the count returned is the
    // number copied.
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
    // With delimiter 13 the pair "\r\n" ends one piece, not two. A delimiter at the very start
    // gives an empty first piece. Byte 200 is negative where char is signed, so it matches only if
    // compared as unsigned. Its literal is split because 'b' would otherwise be read as another
    // hex digit.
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
        // The last piece is returned although no delimiter ends it; only the call after it reports
        // false.
        EXPECT_FALSE(data->getString(piece, c.delimiter));
    }
}

TEST(FileData, ForwardSlashPathKeepsSlashForm) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("b.bin"), std::string("xy")));
    FileData data(dir.file("b.bin").c_str());
    EXPECT_EQ(data.getName(), dir.file("b.bin"));
    EXPECT_EQ(data.getLength(), 2);
}

TEST(FileData, DirectoryIsNotReadAsAFile) {
    testsupport::TempDir dir;
    FileData data(dir.path().c_str());
    EXPECT_FALSE(data.isOk());
    EXPECT_EQ(data.getLength(), 0);
    EXPECT_EQ(data.getByte(), -1);
}

TEST(FileData, ReadsLargeFileCompletely) {
    testsupport::TempDir dir;
    // The odd 17 bytes keep the size, 3145745, from being a multiple of a round block size, so the
    // tail has to be read too.
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    // Neighbouring bytes differ: index 1 gives 131 >> 3 = 16 and index 2 gives 262 >> 3 = 32.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
    ASSERT_TRUE(testsupport::writeFile(dir.file("big"), bytes));
    FileData data(dir.file("big").c_str());
    ASSERT_EQ(data.getLength(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(std::memcmp(data.getPtr(0), bytes.data(), bytes.size()), 0);
}

// A sparse file costs no disk space; 2 GiB does not fit the signed 32-bit byte count.
TEST(FileData, FileOfTwoGibibytesIsLeftEmpty) {
    testsupport::TempDir dir;
    std::string path = dir.file("huge");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // The size is 2147483648, one above INT32_MAX. The cast comes before the shift because the
    // value does not fit a 32-bit int.
    int truncated = ::ftruncate(fd, off_t(1) << 31);
    ::close(fd);
    if (truncated != 0) GTEST_SKIP() << "file system refuses a 2 GiB sparse file";
    FileData data(path.c_str());
    EXPECT_FALSE(data.isOk());
    EXPECT_EQ(data.getLength(), 0);
}

TEST(FileData, BufferConstructorTakesBufferAsItIs) {
    std::unique_ptr<FileData> data(overBytes("abc"));
    EXPECT_TRUE(data->isOk());
    EXPECT_EQ(data->getLength(), 3);
    EXPECT_EQ(data->getName(), "");
    EXPECT_EQ(data->getCurrentPtr(), data->getPtr(0));
}

TEST(FileData, BufferConstructorWithoutUsableCountHoldsNoBytes) {
    // Without a buffer the count of 10 is ignored, so no read can follow the null pointer.
    FileData noBuffer(nullptr, 10);
    EXPECT_FALSE(noBuffer.isOk());
    EXPECT_EQ(noBuffer.getLength(), 0);
    EXPECT_EQ(noBuffer.getByte(), -1);
    EXPECT_EQ(noBuffer.getPtr(0), nullptr);

    FileData negative(std::malloc(4), -4);
    EXPECT_EQ(negative.getLength(), 0);
    // With the length held at 0, each seek target clamps to 0.
    EXPECT_EQ(negative.seek(2), 0);
    EXPECT_EQ(negative.getByte(), -1);
    std::string text;
    EXPECT_FALSE(negative.getString(text, '\n'));
}

TEST(FileData, SequentialReadsAdvanceAndStopAtTheEnd) {
    // Byte 0xFF has to come back as 255, otherwise it could not be told from the -1 that marks the
    // end.
    std::unique_ptr<FileData> data(overBytes(std::string("\x01\xFF\x80", 3)));
    EXPECT_EQ(data->getByte(), 1);
    EXPECT_EQ(data->getByte(), 255);
    EXPECT_EQ(data->getByte(), 128);
    EXPECT_EQ(data->getByte(), -1);
    EXPECT_EQ(data->getPosition(), 3);
    EXPECT_EQ(data->getCurrentPtr(), data->getPtr(0) + 3);
}

TEST(FileData, SkipMovesBothWaysAndClamps) {
    std::unique_ptr<FileData> data(overBytes("0123456789"));
    EXPECT_EQ(data->skip(4), 4);
    EXPECT_EQ(data->skip(-1), 3);
    EXPECT_EQ(*data->getCurrentPtr(), '3');
    EXPECT_EQ(data->skip(INT32_MIN), 0);
    data->seek(5);
    // 5 + INT32_MAX does not fit int32_t, so the target has to be clamped without a 32-bit
    // addition that overflows.
    EXPECT_EQ(data->skip(INT32_MAX), 10);
    EXPECT_EQ(data->seek(INT32_MIN), 0);
}

TEST(FileData, GetBytesOfZeroInsideTheDataCopiesNothing) {
    std::unique_ptr<FileData> data(overBytes("abcd"));
    data->seek(2);
    char out[4] = {'-', '-', '-', '-'};
    EXPECT_EQ(data->getBytes(out, 0), 0);
    EXPECT_EQ(data->getPosition(), 2);
    EXPECT_EQ(data->getBytes(out, 2), 2);
    EXPECT_EQ(std::string(out, 4), "cd--");
    // The end is tested before the count: the same request for zero bytes gave 0 at position 2 and
    // gives -1 at position 4.
    EXPECT_EQ(data->getBytes(out, 0), -1);
}

TEST(FileData, GetStringAtTheEndLeavesDestinationUnchanged) {
    std::unique_ptr<FileData> data(overBytes("a"));
    std::string text = "kept";
    data->seek(1);
    EXPECT_FALSE(data->getString(text, 'x'));
    EXPECT_EQ(text, "kept");
}

TEST(FileData, GetStringLoneCarriageReturnWithOtherDelimiter) {
    // Only a carriage-return delimiter swallows the line feed after it.
    std::unique_ptr<FileData> data(overBytes("a;\nb"));
    std::string piece;
    ASSERT_TRUE(data->getString(piece, ';'));
    EXPECT_EQ(piece, "a");
    ASSERT_TRUE(data->getString(piece, ';'));
    EXPECT_EQ(piece, "\nb");
}

} // namespace
