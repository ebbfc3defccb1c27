#pragma once
// The RAR helper program (shadowkit-rar-helper) as the kit runs it: found by a fixed rule,
// started with posix_spawn (nothing of the caller's memory is copied), given one request at a
// time with the archive's descriptor, its reply read from a pipe against a wall-clock deadline,
// and killed and reaped when it is done with, whatever it sent.
//
// The rule: the program named by the environment variable SHADOWKIT_RAR_HELPER when it is set;
// else shadowkit-rar-helper beside the running program, or in libexec/shadowkit/ next to the
// running program's folder (an installed bin/); else the one in the install prefix's
// libexec/shadowkit/.

#include <chrono>
#include <string>

#include <sys/types.h>

#include "base/FileDescriptor.h"
#include "files/internal/RarReply.h"

constexpr const char* kRarHelperVariable = "SHADOWKIT_RAR_HELPER";
constexpr const char* kRarHelperName = "shadowkit-rar-helper";
// A call that has not been answered in full by then fails, its helper killed; the time of a
// kept helper that ended before answering and of the one that replaces it counts together.
constexpr int kRarHelperTimeoutMilliseconds = 120 * 1000;

// The helper program by the rule above; empty, with one line on standard error saying why,
// when there is none.
std::string findRarHelper();

class RarHelperProcess : public ReplySource {
public:
    // Starts the program in its serving mode; one line on standard error when it cannot be
    // started.
    explicit RarHelperProcess(const std::string& program);
    ~RarHelperProcess() override;
    RarHelperProcess(const RarHelperProcess&) = delete;
    RarHelperProcess& operator=(const RarHelperProcess&) = delete;

    bool started() const { return pid_ > 0; }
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
    // Whether it is waiting for a request: nothing has come since its last reply and it has
    // not ended. A helper that sent more than it was asked is not asked again, as the extra
    // bytes would be read as the next reply.
    bool waitingForRequest() const;

private:
    // Whether the descriptor is ready for events before the deadline.
    bool waitUntilDeadline(int descriptor, short events) const;

    pid_t pid_ = -1;
    pid_t owner_ = -1;
    FileDescriptor requests_;
    FileDescriptor replies_;
    std::chrono::steady_clock::time_point deadline_;
    bool answered_ = false;
};
