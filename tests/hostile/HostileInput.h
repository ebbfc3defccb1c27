#pragma once
// Feeding one hostile file to an entry point of the kit in a child process, and the bounds its
// cost must keep: no block beyond the image limit for a file of any size, and for a file of
// 64 KiB or less at most 300 MB (heap, and resident memory in plain builds) and 2 s of CPU
// time (plain builds; the sanitizers slow the work down several times).

#include <cstddef>
#include <string>
#include <vector>

#include "ChildRun.h"

namespace hostile {

enum class Entry { Bmp, Tga, Dds, Jpeg, Png, Zip, Rar };

constexpr size_t kSmallFileBytes = 64 * 1024;
constexpr size_t kSmallFileMemory = size_t(300) * 1000 * 1000;
constexpr double kSmallFileCpuSeconds = 2.0;
#if defined(SHADOWKIT_SANITIZED_CHILDREN)
constexpr bool kSanitized = true;
constexpr unsigned kCpuGuardSeconds = 60;
#else
constexpr bool kSanitized = false;
constexpr unsigned kCpuGuardSeconds = 20;
#endif

// The file at path read by the entry: the format's loader (a DDS file also as a cube map), or
// the archive source and then every member it lists.
void feed(Entry entry, const std::string& path);

// feed in a child process, measured.
childrun::Figures measure(Entry entry, const std::string& path);
// The same for many files, in as few children as can be (see childrun::runEach).
std::vector<childrun::Figures> measureEach(Entry entry, const std::vector<std::string>& paths);

// "heap peak 1.2 MB, largest block 0.9 MB, resident +2.0 MB, CPU 0.01 s".
std::string describe(const childrun::Figures& figures);

// What the figures of a file of fileBytes break, each followed by ';'; empty when nothing.
std::string brokenBounds(const childrun::Figures& figures, size_t fileBytes);

// A case whose fault another change is fixing right now: it runs (in plain builds only, as a
// bomb may take gigabytes under the sanitizer) and its figures are printed, but what it breaks
// does not fail the test. Entries are removed when their fix is in.
struct Pending {
    const char* name;
    const char* reason;
};

template <size_t N> const Pending* findPending(const Pending (&table)[N], const std::string& name) {
    for (const Pending& pending : table)
        if (name == pending.name) return &pending;
    return nullptr;
}

// Fails the current test when the run of a file of fileBytes failed or broke a bound, unless
// it is pending (then its figures are printed). label names the file in messages.
void evaluate(const std::string& label, size_t fileBytes, const childrun::Figures& figures, const Pending* pending);

// Measures the file at path and evaluates the run; a pending file is not run under the
// sanitizers. The figures, or none when it was not run.
childrun::Figures check(const std::string& label, Entry entry, const std::string& path, const Pending* pending);

} // namespace hostile
