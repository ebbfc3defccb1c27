// Paths that name no regular file (a FIFO without a writer, a directory, a character device)
// are refused by every entry point that opens a path, without blocking. Each case runs in a
// child process under an alarm, so an open that blocks fails the case instead of hanging it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "files/FileSystem.h"
#include "files/RarFileSystem.h"
#include "files/ZipFileSystem.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"

namespace {

constexpr unsigned kAlarmSeconds = 5;

enum class Kind { Fifo, Directory, CharacterDevice };

struct NonRegularPath {
    const char* name;
    Kind kind;
};

void PrintTo(const NonRegularPath& path, std::ostream* out) { *out << path.name; }

// Makes the path of the kind inside dir and returns it.
std::string makePath(const testsupport::TempDir& dir, Kind kind) {
    switch (kind) {
    case Kind::Fifo: {
        const std::string path = dir.file("pipe.zip");
        return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
    }
    case Kind::Directory: return dir.path();
    case Kind::CharacterDevice: return "/dev/null";
    }
    return {};
}

// Runs check in a child that an alarm ends; true when the child ends by itself with check true.
::testing::AssertionResult inChildWithinAlarm(const std::function<bool()>& check) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        ::alarm(kAlarmSeconds);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "waitpid failed";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return ::testing::AssertionFailure() << "blocked for " << kAlarmSeconds << " s";
    if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "the path was not refused";
    return ::testing::AssertionSuccess();
}

const NonRegularPath kPaths[] = {
    {"Fifo", Kind::Fifo},
    {"Directory", Kind::Directory},
    {"CharacterDevice", Kind::CharacterDevice},
};

class NonRegularFiles : public testing::TestWithParam<NonRegularPath> {
protected:
    void SetUp() override {
        path = makePath(dir, GetParam().kind);
        ASSERT_FALSE(path.empty());
    }
    testsupport::TempDir dir;
    std::string path;
};

TEST_P(NonRegularFiles, FileDataIsEmpty) {
    EXPECT_TRUE(inChildWithinAlarm([this] {
        FileData data(path.c_str());
        return !data.isOk() && data.getLength() == 0;
    }));
}

TEST_P(NonRegularFiles, FindFileGivesEmptyData) {
    EXPECT_TRUE(inChildWithinAlarm([this] {
        std::unique_ptr<FileData> found(findFile(path.c_str()));
        return found != nullptr && found->getLength() == 0;
    }));
}

TEST_P(NonRegularFiles, ArchiveSourcesAreNotRegistered) {
    EXPECT_TRUE(inChildWithinAlarm([this] { return !addZipSource(path.c_str()); }));
    EXPECT_TRUE(inChildWithinAlarm([this] { return !addRarSource(path.c_str()); }));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularFiles, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<NonRegularPath>& info) { return std::string(info.param.name); });

// The source keeps the archive it opened: the FIFO now at its path is never opened.
TEST(NonRegularFiles, ZipArchiveReplacedByAFifoIsNeverOpened) {
    testsupport::TempDir dir;
    const std::string archive = dir.file("a.zip");
    ASSERT_TRUE(testsupport::writeFile(archive, zipfixture::zipOf({zipfixture::stored("a.txt", "abc")})));
    EXPECT_TRUE(inChildWithinAlarm([&] {
        ZipFileSystem source(archive);
        std::unique_ptr<FileData> before(source.getFile("a.txt"));
        if (!source.isOk() || before == nullptr) return false;
        if (::unlink(archive.c_str()) != 0 || ::mkfifo(archive.c_str(), 0600) != 0) return false;
        std::unique_ptr<FileData> after(source.getFile("a.txt"));
        return after != nullptr && after->getLength() == 3;
    }));
}

} // namespace
