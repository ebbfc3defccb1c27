/*
 * Counts kill() calls and keeps the last pid in two atomics, written before the signal is sent, so
 * calls that fail count too.
 */
#include "KillRecorder.h"

#include <atomic>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> recordedCalls{0};
std::atomic<pid_t> recordedPid{0};

} // namespace

extern "C" int kill(pid_t pid, int signal) {
    recordedCalls.fetch_add(1);
    recordedPid.store(pid);
    // Enters the kernel directly, since calling kill() here would recurse.
    return int(::syscall(SYS_kill, pid, signal));
}

namespace killrecorder {

int calls() { return recordedCalls.load(); }
pid_t lastPid() { return recordedPid.load(); }
void reset() {
    recordedCalls.store(0);
    recordedPid.store(0);
}

} // namespace killrecorder
