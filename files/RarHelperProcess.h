#pragma once
// The RAR helper program (shadowkit-rar-helper) as the kit starts it: found by a fixed rule,
// started with posix_spawn (nothing of the caller's memory is copied), the archive on its
// standard input, its reply read from a pipe against a wall-clock deadline, killed and reaped
// when the call is over, whatever it sent.
//
// The rule: the program named by the environment variable SHADOWKIT_RAR_HELPER when it is set;
// else shadowkit-rar-helper beside the running program, or in libexec/shadowkit/ next to the
// running program's folder (an installed bin/); else the one in the install prefix's
// libexec/shadowkit/.

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

#include "base/FileDescriptor.h"
#include "files/RarReply.h"

constexpr const char* kRarHelperVariable = "SHADOWKIT_RAR_HELPER";
constexpr const char* kRarHelperName = "shadowkit-rar-helper";
// A helper that has not answered in full by then is killed.
constexpr int kRarHelperTimeoutMilliseconds = 120 * 1000;

// The helper program by the rule above; empty, with one line on standard error saying why,
// when there is none.
std::string findRarHelper();

class RarHelperProcess : public ReplySource {
public:
    // Starts program with the arguments after its name; one line on standard error when it
    // cannot be started.
    RarHelperProcess(const std::string& program, const std::vector<std::string>& arguments,
                     int archiveDescriptor, int timeoutMilliseconds);
    ~RarHelperProcess() override;
    RarHelperProcess(const RarHelperProcess&) = delete;
    RarHelperProcess& operator=(const RarHelperProcess&) = delete;

    bool started() const { return pid_ > 0; }
    int64_t read(void* destination, size_t count) override;

private:
    pid_t pid_ = -1;
    FileDescriptor reply_;
    std::chrono::steady_clock::time_point deadline_;
};
