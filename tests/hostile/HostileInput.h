#pragma once
// Feeding one hostile file to an entry point of the kit in a child process, and the bounds its
// cost must keep. A file of any size: no block beyond the image limit, and no more held at once
// than the largest image and its working buffers. A file of 64 KiB or less, in plain builds:
// at most 300 MB resident (the helper's too) and 2 s of CPU time. The sanitizers' allocator,
// shadow memory and slowdown leave them the heap bounds alone. Untouched pages of a large
// zero-filled image (a sparse RLE bitmap) are allowed: they cost address space, not memory.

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

// Fails the current test when the run of a file of fileBytes failed or broke a bound. label
// names the file in messages.
void evaluate(const std::string& label, size_t fileBytes, const childrun::Figures& figures);

// Measures the file at path and evaluates the run; its figures.
childrun::Figures check(const std::string& label, Entry entry, const std::string& path);

} // namespace hostile
