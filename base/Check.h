#pragma once
// Invariant checks that stay on in every build type (unlike assert, NDEBUG does not remove them).
//
//   SHADOWKIT_CHECK(edges[i].f1 != -1);
//       on failure prints  "file:line: check failed: edges[i].f1 != -1"  to stderr and aborts.
//   SHADOWKIT_CHECK_TEXT(condition, "text");
//       the same, with the given text instead of the condition's own spelling.
//
// Use them for a program's own invariants only, never for outside input: a failure is a
// programming error and ends the process.

#include <cstdio>
#include <cstdlib>

namespace shadowkit {

[[noreturn]] inline void checkFailed(const char* text, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, text);
    std::fflush(stderr);
    std::abort();
}

} // namespace shadowkit

#define SHADOWKIT_CHECK_TEXT(condition, text)                                   \
    ((condition) ? static_cast<void>(0) : ::shadowkit::checkFailed((text), __FILE__, __LINE__))

#define SHADOWKIT_CHECK(condition) SHADOWKIT_CHECK_TEXT(condition, #condition)
