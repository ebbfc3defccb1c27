/*
 * Exercises the descriptor owner and its read and write helpers on real pipes, files and devices.
 * The reading helpers return the number of bytes gathered, less than asked for when the input
 * ends, and -1 on failure; writeFully answers just true or false. Each opened descriptor goes
 * straight into an owner, and the tests assert that it is open before using it.
 */
#include "base/FileDescriptor.h"

#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TestPaths.h"

namespace {

// A pipe hands a reader at most what has been written so far: the loop must gather the rest.
TEST(FileDescriptor, ReadFullyGathersShortReadsUntilTheEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FileDescriptor reader(ends[0]);
    // The thread owns the write end, so leaving the lambda closes it. Without that the reader,
    // which asks for 16 bytes, would wait for ever after the sixth instead of seeing the end.
    std::thread writer([fd = ends[1]] {
        FileDescriptor output(fd);
        for (char c : std::string("abcdef")) {
            if (!writeFully(output.get(), &c, 1)) return;
            ::usleep(1000);
        }
    });
    char got[16] = {};
    EXPECT_EQ(readFully(reader.get(), got, sizeof got), 6);
    writer.join();
    EXPECT_EQ(std::string(got), "abcdef");
}

TEST(FileDescriptor, WritesAndReadsAtOffsets) {
    testsupport::TempDir dir;
    const std::string path = dir.file("bytes");
    FileDescriptor output(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(output.isOpen());
    EXPECT_TRUE(writeFully(output.get(), "0123456789", 10));
    EXPECT_TRUE(output.close());
    EXPECT_FALSE(output.isOpen());
    // Closing an owner that holds nothing succeeds.
    EXPECT_TRUE(output.close());

    FileDescriptor input(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(input.isOpen());
    char got[8] = {};
    // Four of the ten bytes remain from offset 6, so asking for 8 gives 4.
    EXPECT_EQ(readFullyAt(input.get(), 6, got, sizeof got), 4);
    EXPECT_EQ(std::string(got, 4), "6789");
    // Starting exactly at the end is an empty read, not an error; a negative offset is an error.
    EXPECT_EQ(readFullyAt(input.get(), 10, got, sizeof got), 0);
    EXPECT_EQ(readFullyAt(input.get(), -1, got, sizeof got), -1);
    // pread leaves the file position alone.
    EXPECT_EQ(readFully(input.get(), got, 3), 3);
    EXPECT_EQ(std::string(got, 3), "012");
}

TEST(FileDescriptor, FailuresOnBadDescriptors) {
    char byte = 0;
    EXPECT_EQ(readFully(-1, &byte, 1), -1);
    EXPECT_EQ(readFullyAt(-1, 0, &byte, 1), -1);
    EXPECT_FALSE(writeFully(-1, &byte, 1));
    FileDescriptor input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(input.isOpen());
    // The device itself accepts writes, so the failure comes from the read-only open mode.
    EXPECT_FALSE(writeFully(input.get(), &byte, 1));
    EXPECT_EQ(readFully(input.get(), &byte, 1), 0);
}

// A regular file opens with its length and reads in blocking mode; anything else stays closed.
TEST(FileDescriptor, OpenRegularFileGivesABlockingDescriptorAndTheLength) {
    testsupport::TempDir dir;
    const std::string path = dir.file("bytes");
    ASSERT_TRUE(testsupport::writeFile(path, std::string("twelve bytes")));
    FileDescriptor file;
    int64_t length = -1;
    ASSERT_TRUE(openRegularFile(path.c_str(), file, length));
    EXPECT_EQ(length, 12);
    const int flags = ::fcntl(file.get(), F_GETFL);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    EXPECT_NE(::fcntl(file.get(), F_GETFD) & FD_CLOEXEC, 0);

    for (const std::string& other : {dir.path(), std::string("/dev/null"), dir.file("missing")}) {
        FileDescriptor refused;
        int64_t unchanged = -1;
        EXPECT_FALSE(openRegularFile(other.c_str(), refused, unchanged)) << other;
        EXPECT_FALSE(refused.isOpen()) << other;
        EXPECT_EQ(unchanged, -1) << other;
    }
}

} // namespace
