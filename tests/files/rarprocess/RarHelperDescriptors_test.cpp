// The descriptors the kit holds for its helpers, in programs that manage their own: one that
// closed its standard descriptors (a daemon, before it opens /dev/null on them), one at its
// descriptor limit, and one that starts other programs; a program without /proc, where the
// built-in copy cannot run and the helper on disk is looked for, and one whose memory files
// are made not executable unless asked (vm.memfd_noexec 1). Each case runs in a child process
// of its own, whose descriptors, mounts and namespaces it may change.
#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/auxv.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServedMember.h"
#include "files/internal/RarHelperCalls.h"
#include "files/internal/RarHelperStart.h"
#include "support/RarFixture.h"
#include "support/TestPaths.h"

namespace {

using rarprocess::served;

bool isClosed(int descriptor) { return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF; }

// The process's open descriptors, by fcntl (no /proc, no descriptor of its own).
std::set<int> openDescriptors() {
    std::set<int> open;
    for (int descriptor = 0; descriptor < 1024; ++descriptor) {
        if (!isClosed(descriptor)) open.insert(descriptor);
    }
    return open;
}

struct Archive {
    testsupport::TempDir dir;
    std::string path = dir.file("a.rar");
    Archive() { EXPECT_TRUE(testsupport::writeFile(path, rarfixture::archive({rarfixture::file("a.txt", "abc")}))); }
};

// Reads with 0, 1 and 2 closed, keeping a helper, then opens /dev/null three times as a
// daemon does: the kit took none of 0, 1 and 2 for itself (a program's later writes to its
// standard output or error would go to the helper), and it reads on.
[[noreturn]] void readWithoutStandardDescriptors() {
    const Archive archive;
    stopKeptRarHelper();
    ::close(0);
    ::close(1);
    ::close(2);
    int failed = 0;
    if (served(archive.path) != "abc") failed |= 1;
    if (keptRarHelperProcessId() <= 0) failed |= 2; // the control: descriptors are held now
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (!isClosed(descriptor)) failed |= 4 << descriptor;
    }
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY) != descriptor) failed |= 32;
    }
    static const char kLine[] = "the program's own line\n";
    if (::write(2, kLine, sizeof kLine - 1) != ssize_t(sizeof kLine - 1)) failed |= 64;
    if (served(archive.path) != "abc") failed |= 128;
    stopKeptRarHelper();
    std::_Exit(failed);
}

// Every descriptor a call left open is closed at exec: another program the caller starts
// holds none of the kit's. Ending the kept helpers closes all but the built-in copy's memory
// file (made by the first call of the process), which the process keeps.
[[noreturn]] void readAndLookAtWhatStaysOpen() {
    const Archive archive;
    stopKeptRarHelper();
    const std::set<int> first = openDescriptors();
    int failed = 0;
    if (served(archive.path) != "abc") failed |= 1;
    stopKeptRarHelper();
    const std::set<int> before = openDescriptors();
    if (before.size() > first.size() + 1) failed |= 16;
    if (served(archive.path) != "abc") failed |= 1;
    int added = 0;
    for (int descriptor : openDescriptors()) {
        if (before.count(descriptor) != 0) continue;
        ++added;
        if ((::fcntl(descriptor, F_GETFD) & FD_CLOEXEC) == 0) failed |= 2;
    }
    if (added == 0) failed |= 4; // the control: the kept helper's descriptors
    stopKeptRarHelper();
    if (openDescriptors() != before) failed |= 8;
    std::_Exit(failed);
}

// At the descriptor limit with room for the archive alone: the call fails, leaks no
// descriptor, and reads again once there is room.
[[noreturn]] void readAtTheDescriptorLimit() {
    const Archive archive;
    stopKeptRarHelper();
    int failed = 0;
    if (served(archive.path) != "abc") failed |= 1; // the built-in copy's memory file made
    stopKeptRarHelper();
    const std::set<int> before = openDescriptors();
    struct rlimit given = {};
    ::getrlimit(RLIMIT_NOFILE, &given);
    struct rlimit tight = given;
    tight.rlim_cur = rlim_t(*before.rbegin() + 2);
    // Every number below the limit taken but one.
    std::set<int> fillers;
    for (int descriptor = 0; descriptor < int(tight.rlim_cur) - 1; ++descriptor) {
        if (before.count(descriptor) == 0 && ::dup2(0, descriptor) == descriptor) fillers.insert(descriptor);
    }
    ::setrlimit(RLIMIT_NOFILE, &tight);
    if (served(archive.path) != "<failed>") failed |= 2;
    std::set<int> now = openDescriptors();
    for (int filler : fillers) now.erase(filler);
    if (now != before) failed |= 4;
    ::setrlimit(RLIMIT_NOFILE, &given);
    for (int filler : fillers) ::close(filler);
    if (served(archive.path) != "abc") failed |= 8;
    stopKeptRarHelper();
    std::_Exit(failed);
}

// With an empty /proc (a mount namespace of its own), the running program's folder is still
// known, so a helper beside the program or in ../libexec/shadowkit is found.
[[noreturn]] void lookForTheProgramWithoutProc(const std::string& folder) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
        std::_Exit(77);
    struct stat status = {};
    int failed = ::stat("/proc/self/exe", &status) == 0 ? 1 : 0; // the control: no /proc
    if (runningProgramFolder() != folder) failed |= 2;
    std::_Exit(failed);
}

TEST(RarHelperDescriptors, ProgramFolderIsKnownWithoutProc) {
    const std::string folder = runningProgramFolder();
    ASSERT_FALSE(folder.empty());
    const char* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (started == nullptr || started[0] != '/') GTEST_SKIP() << "started by a relative path";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) lookForTheProgramWithoutProc(folder);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace of its own here (not root)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// In a PID namespace of its own, where memory files are made not executable unless they are
// asked to be (vm.memfd_noexec 1, as a hardened system sets it), the built-in copy still runs.
// Every descriptor above 2 is closed first, the built-in copy's memory file among them, so the
// kit makes it anew there.
[[noreturn]] void readWhereMemoryFilesAreNotExecutableByDefault(const std::string& archive) {
    if (::unshare(CLONE_NEWPID) != 0) std::_Exit(77);
    const pid_t inside = ::fork();
    if (inside < 0) std::_Exit(78);
    if (inside == 0) {
        ::syscall(SYS_close_range, 3u, ~0u, 0u);
        const int setting = ::open("/proc/sys/vm/memfd_noexec", O_WRONLY | O_CLOEXEC);
        if (setting < 0 || ::write(setting, "1", 1) != 1) std::_Exit(77); // before Linux 6.3
        ::close(setting);
        const int failed = served(archive) == "abc" ? 0 : 1;
        stopKeptRarHelper();
        std::_Exit(failed);
    }
    int status = 0;
    if (::waitpid(inside, &status, 0) != inside || !WIFEXITED(status)) std::_Exit(79);
    std::_Exit(WEXITSTATUS(status));
}

TEST(RarHelperDescriptors, BuiltInCopyRunsWhereMemoryFilesAreNotExecutableByDefault) {
    // The control: no helper on disk that the kit could fall back to.
    if (!rarHelperOnDisk(runningProgramFolder()).empty()) GTEST_SKIP() << "a helper on disk would serve";
    const Archive archive;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) readWhereMemoryFilesAreNotExecutableByDefault(archive.path);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no PID namespace or vm.memfd_noexec of its own here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RarHelperDescriptors, CallerThatClosedItsStandardDescriptors) {
    EXPECT_EXIT(readWithoutStandardDescriptors(), testing::ExitedWithCode(0), "");
}

TEST(RarHelperDescriptors, NoneOfTheKitsOutlivesAnExec) {
    EXPECT_EXIT(readAndLookAtWhatStaysOpen(), testing::ExitedWithCode(0), "");
}

TEST(RarHelperDescriptors, CallAtTheDescriptorLimitFailsAndLeaksNone) {
    EXPECT_EXIT(readAtTheDescriptorLimit(), testing::ExitedWithCode(0), "");
}

} // namespace
