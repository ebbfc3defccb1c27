#include "files/RarHelperProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kPipeBytes = 1 << 20;

bool isExecutable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

std::string runningProgramFolder() {
    char path[4096];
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
    SpawnSetup(int archiveDescriptor, int replyDescriptor) {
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
        posix_spawn_file_actions_adddup2(&actions_, archiveDescriptor, 0);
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
    if (const char* named = std::getenv(kRarHelperVariable); named != nullptr && *named != '\0') return named;
    const std::string folder = runningProgramFolder();
    std::vector<std::string> candidates;
    if (!folder.empty()) {
        candidates.push_back(folder + "/" + kRarHelperName);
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

RarHelperProcess::RarHelperProcess(const std::string& program, const std::vector<std::string>& arguments,
                                   int archiveDescriptor, int timeoutMilliseconds)
    : deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        reportNotStarted(program, errno);
        return;
    }
    reply_.reset(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    // A larger pipe moves a big member in fewer rounds; the default size works too.
    ::fcntl(ends[0], F_SETPIPE_SZ, kPipeBytes);
    std::vector<char*> argv;
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    SpawnSetup setup(archiveDescriptor, writeEnd.get());
    pid_t pid = -1;
    const int status = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(), environ);
    if (status != 0) {
        reportNotStarted(program, status);
        reply_.reset();
        return;
    }
    pid_ = pid;
}

RarHelperProcess::~RarHelperProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

int64_t RarHelperProcess::read(void* destination, size_t count) {
    if (!reply_.isOpen()) return -1;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) return -1;
        struct pollfd ready = {reply_.get(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return -1;
        const ssize_t got = ::read(reply_.get(), destination, count);
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}
