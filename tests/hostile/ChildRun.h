#pragma once
// Runs pieces of work in forked child processes and measures each there: CPU time, the peak
// resident set and the peak heap above what the child held when the piece began, and the
// largest single heap request. A crash, a sanitizer report or a leak ends only the child; a
// CPU-time guard (RLIMIT_CPU) ends a piece that runs away.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace childrun {

struct Figures {
    bool finished = false;      // the work ran to its end and the child reported its figures
    int signal = 0;             // the signal that ended the child, or 0
    int exitStatus = 0;         // non-zero: a sanitizer report (1) or a leak (3)
    double cpuSeconds = 0;      // its own and that of the processes it started and waited for
    size_t residentGrowth = 0;  // bytes
    size_t helperResident = 0;  // bytes: the peak of the largest process it started and waited for
    size_t heapPeak = 0;        // bytes
    size_t largestRequest = 0;  // bytes
    std::string errors;         // the child's standard error, kept when it did not finish
    std::string firstMessage;   // the start of what a finished piece wrote on standard error
};

// work(0) to work(count - 1), one after another in as few children as can be: a child goes on
// with the next piece after each, and a new one takes over after a piece that failed. A leak
// found at a child's end is traced to its piece by running each piece of that child alone.
// Standard output is dropped; a piece's standard error is kept only when it failed. With
// piecesPerChild above 0 a child takes at most that many pieces (1: helperResident is the
// piece's own, as the system keeps only the largest waited-for process of each child).
std::vector<Figures> runEach(size_t count, const std::function<void(size_t)>& work, unsigned cpuGuardSeconds,
                             size_t piecesPerChild = 0);

// One piece of work in a child of its own.
Figures run(const std::function<void()>& work, unsigned cpuGuardSeconds);

// A short description of a failed run ("killed by signal 11 (Segmentation fault)", ...).
std::string failureOf(const Figures& figures);

} // namespace childrun
