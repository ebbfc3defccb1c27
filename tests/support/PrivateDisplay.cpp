/*
 * Starts an Xvfb child process on a display number the server picks itself, and ends it again. The
 * constructor makes a pipe, hands its write end to the server and blocks reading the number from
 * the read end, so it finishes with either name_ or failure_ set. The destructor finds the child
 * by pid_, which is -1 when there is none to end.
 */
#include "support/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "support/WaitBounds.h"

extern char** environ;

namespace testsupport {
namespace {

// Reads the display number Xvfb writes to its -displayfd descriptor once it takes
// connections; empty on end of file or when the bound passes first.
std::string readDisplayNumber(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + waitBound(std::chrono::seconds(60));
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The remaining time is worked out afresh on each pass, so all the digits share one
        // deadline.
        if (left.count() <= 0) return "";
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return "";
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return "";
        if (c == '\n') return number;
        // Nine digits are the most accepted; a tenth finds size 9 and gives up.
        if (c < '0' || c > '9' || number.size() > 8) return "";
        number += c;
    }
}

} // namespace

bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

PrivateDisplay::PrivateDisplay() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // Only the write end goes to the server.
    ::fcntl(fds[1], F_SETFD, 0);
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                          "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawnp returns its error number, and after a failure pid_ has no dependable value.
    if (spawned != 0) {
        pid_ = -1;
        failure_ = std::string("cannot start Xvfb: ") + std::strerror(spawned);
    } else {
        // The parent's write end is closed by now, so a server that exits early gives end of file
        // instead of using up the bound.
        const std::string number = readDisplayNumber(fds[0]);
        if (number.empty()) failure_ = "Xvfb did not report a display";
        else name_ = ":" + number;
    }
    ::close(fds[0]);
}

PrivateDisplay::~PrivateDisplay() {
    // kill with 0 or -1 would signal a whole group of processes.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace testsupport
