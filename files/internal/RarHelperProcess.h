#pragma once
// One RAR helper process (shadowkit-rar-helper) as the kit runs it: started with posix_spawn
// (nothing of the caller's memory is copied) with an empty environment, from a program file or
// from the library's built-in copy; given one request at a time with the archive's descriptor,
// its reply read from a pipe against a wall-clock deadline; killed and reaped when it is done
// with, whatever it sent.
//
// The process is held by a pidfd (Linux 5.3 and later): it is signalled and reaped through that
// alone, so a caller that reaps every child itself (a SIGCHLD handler calling waitpid(-1)) or
// ignores SIGCHLD can never have the kit signal another process that got the helper's pid.
// Without pidfds the pid is signalled only while waitid() shows it unreaped.

#include <chrono>
#include <string>

#include <poll.h>
#include <sys/types.h>

#include "base/FileDescriptor.h"
#include "files/internal/RarReply.h"

constexpr const char* kRarHelperVariable = "SHADOWKIT_RAR_HELPER";
constexpr const char* kRarHelperName = "shadowkit-rar-helper";
// A call that has not been answered in full by then fails, its helper killed; the time of a
// kept helper that ended before answering and of the one that replaces it counts together.
constexpr int kRarHelperTimeoutMilliseconds = 120 * 1000;

class RarHelperProcess : public ReplySource {
public:
    // Starts the program file in its serving mode, or, with builtInDescriptor, the built-in
    // copy held by that descriptor (program then only names it). When it cannot be started,
    // started() is false and startError() says why (an errno value).
    explicit RarHelperProcess(const std::string& program, int builtInDescriptor = -1);
    ~RarHelperProcess() override;
    RarHelperProcess(const RarHelperProcess&) = delete;
    RarHelperProcess& operator=(const RarHelperProcess&) = delete;

    bool started() const { return pid_ > 0; }
    int startError() const { return startError_; }
    pid_t processId() const { return pid_; }
    // Whether this process started it (not a parent across fork).
    bool ownedHere() const;
    // Sends one request (type and member name) with the archive's descriptor; the sending and
    // then the whole reply must be done by the deadline.
    bool request(uint8_t type, const std::string& name, int archiveDescriptor,
                 std::chrono::steady_clock::time_point deadline);
    int64_t read(void* destination, size_t count) override;
    // Whether any byte of the current request's reply came.
    bool answered() const { return answered_; }
    // Whether it is waiting for a request: it has not ended and nothing has come since its last
    // reply. A helper that sent more than it was asked is not asked again, as the extra bytes
    // would be read as the next reply.
    bool waitingForRequest() const;
    // Whether the process has ended (or was reaped by someone else).
    bool ended() const;

private:
    // poll(2) of the descriptors until the deadline, resumed after interruptions: 0 when the
    // deadline came first.
    int pollUntilDeadline(struct pollfd* descriptors, nfds_t count) const;
    // Until reply bytes can be read, the helper has ended with none left (known by its pidfd),
    // or the deadline.
    enum class ReplyWait { readable, helperEnded, timedOut };
    ReplyWait waitForReply() const;
    // Holds the new child by a pidfd, unless it was reaped by someone else already.
    void holdByPidfd();
    // Kills it (if it may still run) and reaps it.
    void end();

    pid_t pid_ = -1;
    pid_t owner_ = -1;
    int startError_ = 0;
    FileDescriptor pidfd_;
    // Reaped by someone else (the caller's own waitpid, or SIGCHLD ignored): its pid is no
    // longer the helper's, so it is never signalled nor waited for.
    bool reapedElsewhere_ = false;
    FileDescriptor requests_;
    FileDescriptor replies_;
    std::chrono::steady_clock::time_point deadline_;
    bool answered_ = false;
};
