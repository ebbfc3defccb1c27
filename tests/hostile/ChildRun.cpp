#include "ChildRun.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/CountingAllocator.h"

#if defined(SHADOWKIT_SANITIZED_CHILDREN)
#include <sanitizer/lsan_interface.h>
#endif

namespace childrun {
namespace {

constexpr int kLeakStatus = 3;

struct Report {
    size_t index;
    double cpuSeconds;
    size_t residentGrowth;
    size_t helperResident;
    size_t heapPeak;
    size_t largestRequest;
    char firstMessage[160];
};

// A field of /proc/self/status in bytes ("VmRSS:", "VmHWM:"), or 0.
size_t statusBytes(const char* field) {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[4096];
    const ssize_t count = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (count <= 0) return 0;
    text[count] = '\0';
    const char* line = std::strstr(text, field);
    if (line == nullptr) return 0;
    return size_t(std::strtoull(line + std::strlen(field), nullptr, 10)) * 1024;
}

// The peak resident set of the largest child process waited for so far.
size_t helperResidentSoFar() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return size_t(usage.ru_maxrss) * 1024;
}

// CPU time of this process (RUSAGE_SELF) or of the children it waited for (RUSAGE_CHILDREN).
double cpuSecondsSoFar(int who = RUSAGE_SELF) {
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU guard from now on: the whole seconds used so far plus the piece's allowance.
void guardCpu(unsigned seconds) {
    rlimit limit{};
    ::getrlimit(RLIMIT_CPU, &limit);
    const rlim_t soft = rlim_t(cpuSecondsSoFar()) + seconds;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || soft < limit.rlim_max ? soft : limit.rlim_max;
    ::setrlimit(RLIMIT_CPU, &limit);
}

// The resident high-water mark starts again from what is resident now.
void resetResidentPeak() {
    const int clearRefs = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (clearRefs < 0) return;
    (void)!::write(clearRefs, "5", 1);
    ::close(clearRefs);
}

[[noreturn]] void runChild(size_t first, size_t end, const std::function<void(size_t)>& work,
                           unsigned cpuGuardSeconds, int reportFd, int errorFd) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(errorFd, STDERR_FILENO);
    // Freed blocks go back to the system at once, so that the resident peak of each piece is
    // not hidden by memory an earlier piece left in the heap.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    for (size_t index = first; index < end; ++index) {
        // Only the failing piece's messages are kept.
        (void)!::ftruncate(STDERR_FILENO, 0);
        ::lseek(STDERR_FILENO, 0, SEEK_SET);
        guardCpu(cpuGuardSeconds);
        resetResidentPeak();
        const size_t residentAtStart = statusBytes("VmRSS:");
        const double cpuAtStart = cpuSecondsSoFar() + cpuSecondsSoFar(RUSAGE_CHILDREN);
        countingallocator::reset();
        work(index);
        const countingallocator::Figures heap = countingallocator::figures();
        const size_t residentPeak = statusBytes("VmHWM:");
        Report report{index, cpuSecondsSoFar() + cpuSecondsSoFar(RUSAGE_CHILDREN) - cpuAtStart,
                      residentPeak > residentAtStart ? residentPeak - residentAtStart : 0,
                      helperResidentSoFar(), heap.peakHeldGrowth, heap.largestRequest, {}};
        const ssize_t said = ::pread(STDERR_FILENO, report.firstMessage, sizeof report.firstMessage - 1, 0);
        report.firstMessage[said > 0 ? said : 0] = '\0';
        (void)!::write(reportFd, &report, sizeof report);
    }
#if defined(SHADOWKIT_SANITIZED_CHILDREN)
    if (__lsan_do_recoverable_leak_check() != 0) ::_exit(kLeakStatus);
#endif
    ::_exit(0);
}

std::string contentsOf(std::FILE* file) {
    std::string text;
    if (file == nullptr) return text;
    std::fflush(file);
    std::rewind(file);
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    return text;
}

// One child from piece first on; fills figures[first..] as it reports. The index after the
// last piece the child finished.
size_t runChildFrom(size_t first, size_t end, const std::function<void(size_t)>& work, unsigned cpuGuardSeconds,
                    std::vector<Figures>& figures, int& exitStatus, std::string& leakReport) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return first;
    std::FILE* errors = std::tmpfile();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) runChild(first, end, work, cpuGuardSeconds, ends[1], errors ? fileno(errors) : STDERR_FILENO);
    ::close(ends[1]);
    size_t next = first;
    Report report{};
    while (child > 0 && ::read(ends[0], &report, sizeof report) == ssize_t(sizeof report) && report.index == next) {
        Figures& done = figures[next++];
        done.finished = true;
        done.cpuSeconds = report.cpuSeconds;
        done.residentGrowth = report.residentGrowth;
        done.helperResident = report.helperResident;
        done.heapPeak = report.heapPeak;
        done.largestRequest = report.largestRequest;
        done.firstMessage = report.firstMessage;
    }
    ::close(ends[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    exitStatus = child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (next < end) {
        Figures& failed = figures[next];
        if (child > 0 && WIFSIGNALED(status)) failed.signal = WTERMSIG(status);
        if (child > 0 && WIFEXITED(status)) failed.exitStatus = WEXITSTATUS(status);
        failed.errors = contentsOf(errors);
    } else if (exitStatus == kLeakStatus) {
        leakReport = contentsOf(errors);
    }
    if (errors) std::fclose(errors);
    return next;
}

} // namespace

std::vector<Figures> runEach(size_t count, const std::function<void(size_t)>& work, unsigned cpuGuardSeconds,
                             size_t piecesPerChild) {
    std::vector<Figures> figures(count);
    size_t first = 0;
    while (first < count) {
        const size_t end = piecesPerChild > 0 && count - first > piecesPerChild ? first + piecesPerChild : count;
        int exitStatus = 0;
        std::string leakReport;
        const size_t next = runChildFrom(first, end, work, cpuGuardSeconds, figures, exitStatus, leakReport);
        if (next == end && exitStatus == kLeakStatus) {
            if (end - first == 1) {
                figures[first].finished = false;
                figures[first].exitStatus = kLeakStatus;
                figures[first].errors = leakReport;
            } else {
                // Each piece of the leaking child alone, so that the leak is told to its piece.
                for (size_t index = first; index < end; ++index)
                    figures[index] = run([&] { work(index); }, cpuGuardSeconds);
            }
        }
        // A piece that failed is skipped; the next child starts after it.
        first = next < end ? next + 1 : end;
    }
    return figures;
}

Figures run(const std::function<void()>& work, unsigned cpuGuardSeconds) {
    return runEach(1, [&](size_t) { work(); }, cpuGuardSeconds)[0];
}

std::string failureOf(const Figures& figures) {
    std::ostringstream text;
    if (figures.signal == SIGXCPU || figures.signal == SIGKILL)
        text << "stopped by the CPU guard (signal " << figures.signal << ")";
    else if (figures.signal != 0)
        text << "killed by signal " << figures.signal << " (" << strsignal(figures.signal) << ")";
    else if (figures.exitStatus == kLeakStatus)
        text << "leaked";
    else if (figures.exitStatus != 0)
        text << "exited with status " << figures.exitStatus << " (a sanitizer report)";
    else
        text << "ended without its figures";
    if (!figures.errors.empty()) text << "\n" << figures.errors.substr(0, 6000);
    return text.str();
}

} // namespace childrun
