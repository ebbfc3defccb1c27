/*
 * Finds the helper program, starts it and exchanges messages with it. Requests go out over a
 * socket that becomes the helper's standard input, each carrying an open archive descriptor;
 * replies come back through a pipe from its standard output. A request sets the deadline that its
 * own send and the reads after it share, so request must come before read. The destructor kills
 * and reaps the helper, but only in the process that started it.
 */
#include "files/internal/RarHelperProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/internal/RarProtocol.h"

extern char** environ;

namespace {

constexpr int kPipeBytes = 1 << 20;

bool isExecutable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

std::string runningProgramFolder() {
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string program(path, size_t(length));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

void reportNotStarted(const std::string& program, int error) {
    std::fprintf(stderr, "shadowkit: cannot read RAR archives: the helper %s cannot be started: %s\n",
                 program.c_str(), std::strerror(error));
}

// The spawned helper starts with default signal handling and nothing blocked, whatever the
// caller set; its standard error goes nowhere, as the kit prints nothing of its own.
class SpawnSetup {
public:
    SpawnSetup(int requestDescriptor, int replyDescriptor) {
        posix_spawnattr_init(&attributes_);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes_, &signals);
        sigfillset(&signals);
        // The action of these two signals cannot be changed, so they are left out of the set to
        // reset.
        sigdelset(&signals, SIGKILL);
        sigdelset(&signals, SIGSTOP);
        posix_spawnattr_setsigdefault(&attributes_, &signals);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_init(&actions_);
        // The copies made by dup2 stay open across exec, although the originals are close-on-exec.
        // Closing everything from 3 upwards has to come last, since the originals may lie there.
        posix_spawn_file_actions_adddup2(&actions_, requestDescriptor, 0);
        posix_spawn_file_actions_adddup2(&actions_, replyDescriptor, 1);
        posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

} // namespace

std::string findRarHelper() {
    // A program named by the variable is returned without a check that it can be executed; a wrong
    // name shows up only when the spawn fails.
    if (const char* named = std::getenv(kRarHelperVariable); named != nullptr && *named != '\0') return named;
    const std::string folder = runningProgramFolder();
    std::vector<std::string> candidates;
    if (!folder.empty()) {
        candidates.push_back(folder + "/" + kRarHelperName);
        // For a program in /opt/kit/bin this looks in /opt/kit/bin/../libexec/shadowkit/.
        candidates.push_back(folder + "/../libexec/shadowkit/" + kRarHelperName);
    }
    candidates.push_back(std::string(SHADOWKIT_INSTALLED_LIBEXEC "/shadowkit/") + kRarHelperName);
    for (const std::string& candidate : candidates) {
        if (isExecutable(candidate)) return candidate;
    }
    std::fprintf(stderr,
                 "shadowkit: cannot read RAR archives: %s is neither beside the program nor in %s/shadowkit "
                 "(%s names another)\n",
                 kRarHelperName, SHADOWKIT_INSTALLED_LIBEXEC, kRarHelperVariable);
    return std::string();
}

RarHelperProcess::RarHelperProcess(const std::string& program) {
    int sockets[2];
    int pipeEnds[2];
    // A sequenced-packet socket keeps message boundaries, so one send arrives as one request and
    // needs no length field.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        reportNotStarted(program, errno);
        return;
    }
    requests_.reset(sockets[0]);
    // The helper's ends belong to locals and close here when the constructor returns. If this
    // process kept the pipe's write end open, read would never see the end of the data after the
    // helper exits.
    FileDescriptor helperRequests(sockets[1]);
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        reportNotStarted(program, errno);
        return;
    }
    replies_.reset(pipeEnds[0]);
    FileDescriptor helperReplies(pipeEnds[1]);
    // A larger pipe moves a big member in fewer rounds; the default size works too.
    ::fcntl(pipeEnds[0], F_SETPIPE_SZ, kPipeBytes);
    std::string name = program;
    std::string mode = "serve";
    char* argv[] = {name.data(), mode.data(), nullptr};
    SpawnSetup setup(helperRequests.get(), helperReplies.get());
    pid_t pid = -1;
    // posix_spawn returns the error number itself, so the report takes status and not errno.
    const int status = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv, environ);
    if (status != 0) {
        reportNotStarted(program, status);
        return;
    }
    pid_ = pid;
    // Remembered because a fork copies this object along with the helper's pid.
    owner_ = ::getpid();
}

RarHelperProcess::~RarHelperProcess() {
    // In a forked child the helper is not its own child process: killing it there would take it
    // away from the parent, which still uses it.
    if (pid_ <= 0 || !ownedHere()) return;
    ::kill(pid_, SIGKILL);
    // Waiting removes the killed helper from the process table; a signal may interrupt the wait,
    // which is then repeated.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool RarHelperProcess::ownedHere() const { return owner_ == ::getpid(); }

// Sends one message: the type byte, then the name without a terminator, so a 10-byte name makes 11
// bytes. True means only that the message was queued, not that the helper has read or answered it.
bool RarHelperProcess::request(uint8_t type, const std::string& name, int archiveDescriptor,
                               std::chrono::steady_clock::time_point deadline) {
    deadline_ = deadline;
    answered_ = false;
    if (!started() || name.size() > rarprotocol::kMaxNameBytes) return false;
    std::string message(1, char(type));
    message += name;
    struct iovec bytes = {message.data(), message.size()};
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    struct msghdr header = {};
    header.msg_iov = &bytes;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    struct cmsghdr* attached = CMSG_FIRSTHDR(&header);
    attached->cmsg_level = SOL_SOCKET;
    // SCM_RIGHTS gives the receiver its own descriptor for the same open file, so the number used
    // here need not mean anything in the helper.
    attached->cmsg_type = SCM_RIGHTS;
    attached->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(attached), &archiveDescriptor, sizeof(int));
    for (;;) {
        // No SIGPIPE when the helper is gone: the send just fails. Not blocking: a helper that
        // reads no requests cannot hold the caller beyond the deadline.
        const ssize_t sent = ::sendmsg(requests_.get(), &header, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) return sent == ssize_t(message.size());
        if (errno == EINTR) continue;
        // A full socket buffer is waited out and the send tried again; another error or a passed
        // deadline ends the request.
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitUntilDeadline(requests_.get(), POLLOUT)) return false;
    }
}

// Polls without waiting. True means the pipe is still open and holds nothing unread; leftover
// reply bytes or a helper that has closed its end make poll return 1, which gives false.
bool RarHelperProcess::waitingForRequest() const {
    if (!replies_.isOpen()) return false;
    struct pollfd ready = {replies_.get(), POLLIN, 0};
    int polled = 0;
    while ((polled = ::poll(&ready, 1, 0)) < 0 && errno == EINTR) {
    }
    return polled == 0;
}

bool RarHelperProcess::waitUntilDeadline(int descriptor, short events) const {
    for (;;) {
        // Worked out anew on each pass, so interruptions do not extend the wait: with 500 ms left
        // and a signal after 200, the next poll gets 300. Less than a whole millisecond rounds
        // down to 0 and counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        struct pollfd ready = {descriptor, events, 0};
        const int polled = ::poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        // Hang-up and error conditions count as ready too; the caller's next read or send then
        // reports them.
        return polled > 0;
    }
}

// May deliver fewer bytes than asked for, so callers have to loop. 0 means the helper closed its
// end; -1 means an error, a passed deadline or no pipe.
int64_t RarHelperProcess::read(void* destination, size_t count) {
    if (!replies_.isOpen()) return -1;
    for (;;) {
        if (!waitUntilDeadline(replies_.get(), POLLIN)) return -1;
        const ssize_t got = ::read(replies_.get(), destination, count);
        if (got < 0 && errno == EINTR) continue;
        // Set by the first byte to arrive after a request, which tells a helper that sent nothing
        // from one that stopped partway.
        if (got > 0) answered_ = true;
        return got;
    }
}
