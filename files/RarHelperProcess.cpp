#include "files/internal/RarHelperProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/internal/RarBuiltInHelper.h"
#include "files/internal/RarProtocol.h"

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

namespace {

constexpr int kPipeBytes = 1 << 20;

// The spawned helper starts with default signal handling and nothing blocked, whatever the
// caller set; its standard error goes nowhere, as the kit prints nothing of its own.
class SpawnSetup {
public:
    SpawnSetup(int requestDescriptor, int replyDescriptor, int builtInDescriptor) {
        posix_spawnattr_init(&attributes_);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes_, &signals);
        sigfillset(&signals);
        sigdelset(&signals, SIGKILL);
        sigdelset(&signals, SIGSTOP);
        posix_spawnattr_setsigdefault(&attributes_, &signals);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_adddup2(&actions_, requestDescriptor, 0);
        posix_spawn_file_actions_adddup2(&actions_, replyDescriptor, 1);
        posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
        int firstClosed = 3;
        if (builtInDescriptor >= 0) {
            // The program is /proc/self/fd/3: the memory file must stay open until the exec.
            posix_spawn_file_actions_adddup2(&actions_, builtInDescriptor, kBuiltInHelperDescriptor);
            firstClosed = kBuiltInHelperDescriptor + 1;
        }
        posix_spawn_file_actions_addclosefrom_np(&actions_, firstClosed);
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

// waitid(2), resumed after interruptions.
int waitFor(idtype_t type, id_t id, siginfo_t& info, int options) {
    int waited = 0;
    while ((waited = ::waitid(type, id, &info, options)) != 0 && errno == EINTR) {
    }
    return waited;
}

// poll(2) of one descriptor for input without waiting, resumed after interruptions.
int pollNow(int descriptor) {
    struct pollfd ready = {descriptor, POLLIN, 0};
    int polled = 0;
    while ((polled = ::poll(&ready, 1, 0)) < 0 && errno == EINTR) {
    }
    return polled;
}

// The child's state without a pidfd, leaving it as it is: 1 running, 0 ended (a zombie),
// -1 reaped by someone else (its pid may belong to another process by now).
int childState(pid_t pid) {
    siginfo_t info = {};
    if (waitFor(P_PID, id_t(pid), info, WEXITED | WNOHANG | WNOWAIT) != 0) return -1;
    return info.si_pid == 0 ? 1 : 0;
}

} // namespace

RarHelperProcess::RarHelperProcess(const std::string& program, int builtInDescriptor) {
    int sockets[2];
    int pipeEnds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        startError_ = errno;
        return;
    }
    requests_.reset(sockets[0]);
    FileDescriptor helperRequests(sockets[1]);
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        startError_ = errno;
        return;
    }
    replies_.reset(pipeEnds[0]);
    FileDescriptor helperReplies(pipeEnds[1]);
    // Every descriptor of a helper goes above the standard ones when the caller had closed
    // those. The helper's own ends, since the start puts them on 0 and 1: one that already sat
    // on 0 or 1 would be overwritten by the other. The kit's ends and the pidfd, since the
    // program would write its standard output or error into them, and a daemon that opens
    // /dev/null on 0, 1 and 2 would get other numbers.
    if (!moveAboveStandardDescriptors(requests_) || !moveAboveStandardDescriptors(replies_) ||
        !moveAboveStandardDescriptors(helperRequests) || !moveAboveStandardDescriptors(helperReplies)) {
        startError_ = errno;
        return;
    }
    // A larger pipe moves a big member in fewer rounds; the default size works too.
    ::fcntl(replies_.get(), F_SETPIPE_SZ, kPipeBytes);
    std::string name = builtInDescriptor >= 0 ? std::string(kRarHelperName) : program;
    std::string mode = "serve";
    char* argv[] = {name.data(), mode.data(), nullptr};
    // The helper needs nothing of the caller's environment.
    char* environment[] = {nullptr};
    const std::string path =
        builtInDescriptor >= 0 ? "/proc/self/fd/" + std::to_string(kBuiltInHelperDescriptor) : program;
    SpawnSetup setup(helperRequests.get(), helperReplies.get(), builtInDescriptor);
    pid_t pid = -1;
    const int status = ::posix_spawn(&pid, path.c_str(), setup.actions(), setup.attributes(), argv, environment);
    if (status != 0) {
        startError_ = status;
        return;
    }
    pid_ = pid;
    owner_ = ::getpid();
    holdByPidfd();
}

void RarHelperProcess::holdByPidfd() {
#ifdef SYS_pidfd_open
    const int pidfd = int(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd < 0) {
        // ESRCH: gone and reaped already; otherwise (ENOSYS, a kernel before 5.3) the pid it is.
        if (errno == ESRCH) reapedElsewhere_ = true;
        return;
    }
    pidfd_.reset(pidfd);
    // A pidfd that cannot be moved is given up: the pid serves, as on a kernel without them.
    if (!moveAboveStandardDescriptors(pidfd_)) return;
    // The pid was free for reuse between the start and pidfd_open only if someone reaped the
    // helper meanwhile; the process the pidfd names is then not this process's child.
    siginfo_t info = {};
    if (waitFor(idtype_t(P_PIDFD), id_t(pidfd_.get()), info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD) {
        pidfd_.reset();
        reapedElsewhere_ = true;
    }
#endif
}

RarHelperProcess::~RarHelperProcess() { end(); }

void RarHelperProcess::end() {
    if (!started() || !ownedHere() || reapedElsewhere_) return;
    if (pidfd_.isOpen()) {
#ifdef SYS_pidfd_send_signal
        ::syscall(SYS_pidfd_send_signal, pidfd_.get(), SIGKILL, nullptr, 0);
#endif
        siginfo_t info = {};
        const int waited = waitFor(idtype_t(P_PIDFD), id_t(pidfd_.get()), info, WEXITED);
        // ECHILD: reaped by the caller's own handler, or by the kernel with SIGCHLD ignored. EINVAL:
        // a kernel of pidfd_open but not yet of waitid's pidfds (5.3), where the pid is still ours.
        if (waited == 0 || errno != EINVAL) return;
    } else {
        const int state = childState(pid_);
        if (state < 0) return;
        if (state == 1) ::kill(pid_, SIGKILL);
    }
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool RarHelperProcess::ownedHere() const { return owner_ == ::getpid(); }

bool RarHelperProcess::ended() const {
    if (!started() || reapedElsewhere_) return true;
    if (pidfd_.isOpen()) {
        // A pidfd reads as ready once its process has ended.
        return pollNow(pidfd_.get()) != 0;
    }
    return childState(pid_) != 1;
}

bool RarHelperProcess::request(uint8_t type, const std::string& name, int archiveDescriptor,
                               std::chrono::steady_clock::time_point deadline) {
    deadline_ = deadline;
    answered_ = false;
    if (!started() || !requests_.isOpen() || name.size() > rarprotocol::kMaxNameBytes) return false;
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
    attached->cmsg_type = SCM_RIGHTS;
    attached->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(attached), &archiveDescriptor, sizeof(int));
    for (;;) {
        // No SIGPIPE when the helper is gone: the send just fails. Not blocking: a helper that
        // reads no requests cannot hold the caller beyond the deadline.
        const ssize_t sent = ::sendmsg(requests_.get(), &header, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) return sent == ssize_t(message.size());
        if (errno == EINTR) continue;
        struct pollfd writable = {requests_.get(), POLLOUT, 0};
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || pollUntilDeadline(&writable, 1) <= 0) return false;
    }
}

bool RarHelperProcess::waitingForRequest() const {
    if (!replies_.isOpen() || ended()) return false;
    return pollNow(replies_.get()) == 0;
}

int RarHelperProcess::pollUntilDeadline(struct pollfd* descriptors, nfds_t count) const {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) return 0;
        const int polled = ::poll(descriptors, count, int(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        return polled;
    }
}

RarHelperProcess::ReplyWait RarHelperProcess::waitForReply() const {
    struct pollfd ready[2] = {{replies_.get(), POLLIN, 0}, {pidfd_.get(), POLLIN, 0}};
    if (pollUntilDeadline(ready, pidfd_.isOpen() ? 2 : 1) <= 0) return ReplyWait::timedOut;
    if (ready[0].revents != 0) return ReplyWait::readable;
    // Ended with the pipe empty: everything it wrote is in the pipe before it ends.
    return pollNow(replies_.get()) > 0 ? ReplyWait::readable : ReplyWait::helperEnded;
}

int64_t RarHelperProcess::read(void* destination, size_t count) {
    if (!replies_.isOpen()) return -1;
    for (;;) {
        const ReplyWait waited = waitForReply();
        if (waited == ReplyWait::timedOut) return -1;
        // Nothing more can come, even while another process (a child forked while the helper
        // started) still holds the pipe's other end and so keeps its end from being seen.
        if (waited == ReplyWait::helperEnded) return 0;
        const ssize_t got = ::read(replies_.get(), destination, count);
        if (got < 0 && errno == EINTR) continue;
        if (got > 0) answered_ = true;
        return got;
    }
}
