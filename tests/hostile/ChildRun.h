#pragma once
// Runs one piece of work in a forked child process and measures it there: CPU time, the peak
// resident set and the peak heap above what the child held when the work began, and the
// largest single heap request. A crash, a sanitizer report or a leak in the work ends only
// the child; a CPU-time guard (RLIMIT_CPU) ends work that runs away.

#include <cstddef>
#include <functional>
#include <string>

namespace childrun {

struct Figures {
    bool finished = false;      // the work ran to its end and the child reported its figures
    int signal = 0;             // the signal that ended the child, or 0
    int exitStatus = 0;         // non-zero: a sanitizer report (1) or a leak (3)
    double cpuSeconds = 0;
    size_t residentGrowth = 0;  // bytes
    size_t heapPeak = 0;        // bytes
    size_t largestRequest = 0;  // bytes
    std::string errors;         // the child's standard error, kept when it did not finish
};

// The child's standard output is dropped; its standard error is kept only for a failure.
Figures run(const std::function<void()>& work, unsigned cpuGuardSeconds);

// A short description of a failed run ("killed by signal 24 (CPU guard)", ...).
std::string failureOf(const Figures& figures);

} // namespace childrun
