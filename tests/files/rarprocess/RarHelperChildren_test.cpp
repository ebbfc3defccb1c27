// The kit's helpers in programs that handle their children themselves: one whose SIGCHLD
// handler reaps every child (waitpid(-1)), so that a helper's pid is free for reuse before the
// kit is done with it, and one that ignores SIGCHLD, whose children the kernel reaps. The kit
// holds its helpers by pidfds: it sends no kill() at all (so none to a pid that is no longer its
// helper), neither hangs nor fails, and leaves no zombie behind a call. Each case runs in a
// child process of its own, whose signal handling it may change.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KillRecorder.h"
#include "ServedMember.h"
#include "files/internal/RarHelperCalls.h"
#include "files/internal/RarHelperPool.h"
#include "support/RarFixture.h"
#include "support/RarReplyFixture.h"
#include "support/TestPaths.h"

namespace {

using rarprocess::served;

// Whether no child of this process has ended unreaped (a zombie).
bool noZombie() {
    siginfo_t info = {};
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
    return info.si_pid == 0;
}

// Whether the process is gone: reaped, by whoever.
bool gone(pid_t pid) {
    struct stat status = {};
    return ::stat(("/proc/" + std::to_string(pid)).c_str(), &status) != 0;
}

// Waits up to 10 s for a condition.
template <typename Condition>
bool eventually(Condition condition) {
    for (int wait = 0; wait < 1000; ++wait) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

struct Archives {
    testsupport::TempDir dir;
    std::string sound = dir.file("a.rar");
    std::string damaged = dir.file("damaged.rar");
    // A helper named by the variable: answers one request in full, then ends 1 s later, while
    // the kit keeps it.
    std::string endingHelper = dir.file("ending-helper");

    Archives() {
        EXPECT_TRUE(testsupport::writeFile(sound, rarfixture::archive({rarfixture::file("a.txt", "abc")})));
        EXPECT_TRUE(testsupport::writeFile(damaged, std::string("no archive here")));
        EXPECT_TRUE(testsupport::writeFile(dir.file("reply"), replyfixture::member("abc")));
        EXPECT_TRUE(testsupport::writeFile(endingHelper, "#!/bin/sh\ndd bs=65536 count=1 of=/dev/null 2>/dev/null\ncat '" +
                                                             dir.file("reply") + "'\nsleep 1\nexit 0\n"));
        ::chmod(endingHelper.c_str(), 0755);
    }
};

std::atomic<int> reapedByTheCaller{0};

// The cases both callers run; each check adds a bit to the exit status when it fails.
[[noreturn]] void readAsTheCallerDoes(bool reapsItself) {
    const Archives archives;
    int failed = 0;
    killrecorder::reset();
    // The built-in helper serves, is kept, and is ended by the kit.
    if (served(archives.sound) != "abc") failed |= 1;
    const pid_t kept = keptRarHelperProcessId();
    if (kept <= 0) failed |= 2;
    stopKeptRarHelper();
    if (!eventually([kept] { return gone(kept); })) failed |= 4;
    // A helper that fails a request ends; the call fails at once.
    if (served(archives.damaged) != "<failed>") failed |= 8;
    // A kept helper that ends by itself after its answer, reaped by the caller's handler (or
    // the kernel) while the kit still holds it: the next call replaces it.
    ::setenv("SHADOWKIT_RAR_HELPER", archives.endingHelper.c_str(), 1);
    if (served(archives.sound) != "abc") failed |= 16;
    const pid_t ending = keptRarHelperProcessId();
    if (ending <= 0) failed |= 32;
    if (!eventually([ending] { return gone(ending); })) failed |= 64;
    if (served(archives.sound) != "abc") failed |= 128;
    stopKeptRarHelper();
    ::unsetenv("SHADOWKIT_RAR_HELPER");
    if (killrecorder::calls() != 0) failed |= 256;
    if (!eventually(noZombie)) failed |= 512;
    // The control: the caller's handler did reap the kit's helpers.
    if (reapsItself && reapedByTheCaller.load() == 0) failed |= 1024;
    std::_Exit(failed);
}

void reapEveryChild(int) {
    const int saved = errno;
    while (::waitpid(-1, nullptr, WNOHANG) > 0) reapedByTheCaller.fetch_add(1);
    errno = saved;
}

[[noreturn]] void callerThatReapsEveryChild() {
    struct sigaction reaper = {};
    reaper.sa_handler = reapEveryChild;
    reaper.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&reaper.sa_mask);
    ::sigaction(SIGCHLD, &reaper, nullptr);
    readAsTheCallerDoes(true);
}

[[noreturn]] void callerThatIgnoresSigchld() {
    std::signal(SIGCHLD, SIG_IGN);
    readAsTheCallerDoes(false);
}

TEST(RarHelperChildren, CallerThatReapsEveryChildItself) {
    EXPECT_EXIT(callerThatReapsEveryChild(), testing::ExitedWithCode(0), "");
}

TEST(RarHelperChildren, CallerThatIgnoresSigchld) {
    EXPECT_EXIT(callerThatIgnoresSigchld(), testing::ExitedWithCode(0), "");
}

TEST(RarHelperChildren, NoZombieIsLeftBehindACall) {
    const Archives archives;
    stopKeptRarHelper();
    ASSERT_TRUE(noZombie());
    // The helper ends with the failed request; the kit reaps it before the call returns.
    EXPECT_EQ(served(archives.damaged), "<failed>");
    EXPECT_TRUE(noZombie());
    EXPECT_EQ(keptRarHelperProcessId(), -1);
    // The one that served is kept, running.
    EXPECT_EQ(served(archives.sound), "abc");
    const pid_t kept = keptRarHelperProcessId();
    ASSERT_GT(kept, 0);
    EXPECT_TRUE(noZombie());
    EXPECT_EQ(::waitpid(kept, nullptr, WNOHANG), 0);
    stopKeptRarHelper();
    EXPECT_TRUE(gone(kept));
    EXPECT_TRUE(noZombie());
}

// A child forked while the parent's calls hold every helper of the pool reads with helpers of
// its own: the parent's are not counted against its bound, and it waits for none of them.
TEST(RarHelperChildren, ChildForkedWhileEveryHelperIsBusyStartsItsOwn) {
    const Archives archives;
    stopKeptRarHelper();
    std::vector<std::unique_ptr<RarHelperLease>> busy;
    for (int held = 0; held < rarHelperBound(); ++held) busy.push_back(std::make_unique<RarHelperLease>());
    ASSERT_EQ(rarHelpersRunning(), rarHelperBound());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool read = served(archives.sound) == "abc";
        stopKeptRarHelper();
        std::_Exit(read ? 0 : 1);
    }
    int status = -1;
    const bool ended = eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::syscall(SYS_kill, child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "the child waited for its parent's helpers";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    busy.clear();
    EXPECT_EQ(rarHelpersRunning(), 0);
}

} // namespace
