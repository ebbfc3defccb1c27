// Regression: libarchive's RAR5 reader ends the whole process ("Fatal Internal Error in
// libarchive: No memory", exit status 1) when a member name does not convert and errno happens
// to hold ENOMEM from any earlier failed allocation (found by fuzzing the RAR kit: a corpus
// archive whose huge header allocation failed, then an archive with a bad name). The kit
// clears errno before libarchive reads a header, so the archive fails or lists cleanly.

#include "files/internal/RarKit.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Rar5Fixture.h"
#include "support/TestPaths.h"

namespace {

// One stored member whose name is not UTF-8.
std::string rar5WithUnconvertibleName() {
    rar5fixture::Member member = rar5fixture::file(std::string("bad\xFF\xFEname.txt", 13), "payload");
    member.withCrc = false;
    return rar5fixture::archive({member});
}

TEST(RarStaleErrno, StaleOutOfMemoryErrnoDoesNotEndTheProcess) {
    testsupport::TempDir dir;
    const std::string path = dir.file("bad-name.rar");
    ASSERT_TRUE(testsupport::writeFile(path, rar5WithUnconvertibleName()));
    // The process must survive both calls whatever they answer.
    EXPECT_EXIT(
        {
            errno = ENOMEM;
            RarListItem* head = nullptr;
            const int count = listArchive(path.c_str(), &head);
            freeArchiveList(head);
            errno = ENOMEM;
            unsigned char* buffer = nullptr;
            uint32_t size = 0;
            extractFile(&buffer, &size, "bad.txt", path.c_str(), nullptr);
            std::free(buffer);
            std::exit(count >= 0 ? 42 : 43);
        },
        testing::ExitedWithCode(42), "");
}

} // namespace
