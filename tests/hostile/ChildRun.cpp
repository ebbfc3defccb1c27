#include "ChildRun.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CountingAllocator.h"

#if defined(SHADOWKIT_SANITIZED_CHILDREN)
#include <sanitizer/lsan_interface.h>
#endif

namespace childrun {
namespace {

constexpr int kLeakStatus = 3;

struct Report {
    double cpuSeconds;
    size_t residentGrowth;
    size_t heapPeak;
    size_t largestRequest;
};

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or 0.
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
    return size_t(std::strtoull(line + std::strlen(field) + 1, nullptr, 10)) * 1024;
}

double cpuSecondsSoFar() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

[[noreturn]] void runChild(const std::function<void()>& work, unsigned cpuGuardSeconds, int reportFd, int errorFd) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(errorFd, STDERR_FILENO);
    const rlimit guard{cpuGuardSeconds, cpuGuardSeconds + 1};
    ::setrlimit(RLIMIT_CPU, &guard);
    // Resets the resident high-water mark to what is resident now.
    const int clearRefs = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (clearRefs >= 0) {
        (void)!::write(clearRefs, "5", 1);
        ::close(clearRefs);
    }
    const size_t residentAtStart = statusBytes("VmRSS:");
    const double cpuAtStart = cpuSecondsSoFar();
    countingallocator::reset();
    work();
    const countingallocator::Figures heap = countingallocator::figures();
    const size_t residentPeak = statusBytes("VmHWM:");
    Report report{cpuSecondsSoFar() - cpuAtStart, residentPeak > residentAtStart ? residentPeak - residentAtStart : 0,
                  heap.peakHeldGrowth, heap.largestRequest};
#if defined(SHADOWKIT_SANITIZED_CHILDREN)
    if (__lsan_do_recoverable_leak_check() != 0) ::_exit(kLeakStatus);
#endif
    (void)!::write(reportFd, &report, sizeof report);
    ::_exit(0);
}

std::string contentsOf(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    return text;
}

} // namespace

Figures run(const std::function<void()>& work, unsigned cpuGuardSeconds) {
    Figures figures;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return figures;
    std::FILE* errors = std::tmpfile();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) runChild(work, cpuGuardSeconds, ends[1], errors ? fileno(errors) : STDERR_FILENO);
    ::close(ends[1]);
    Report report{};
    ssize_t got = child > 0 ? ::read(ends[0], &report, sizeof report) : -1;
    ::close(ends[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    if (child > 0 && WIFSIGNALED(status)) figures.signal = WTERMSIG(status);
    if (child > 0 && WIFEXITED(status)) figures.exitStatus = WEXITSTATUS(status);
    figures.finished = got == ssize_t(sizeof report) && figures.signal == 0 && figures.exitStatus == 0;
    if (figures.finished) {
        figures.cpuSeconds = report.cpuSeconds;
        figures.residentGrowth = report.residentGrowth;
        figures.heapPeak = report.heapPeak;
        figures.largestRequest = report.largestRequest;
    } else if (errors) {
        figures.errors = contentsOf(errors);
    }
    if (errors) std::fclose(errors);
    return figures;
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
