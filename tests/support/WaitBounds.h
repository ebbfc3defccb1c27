#pragma once
// Wall-clock bounds for the tests' waits on other processes. Each wait ends as soon as its
// condition holds; the bound only ends a wait that would never end. Bounds are sized for a
// loaded 2-core machine under the sanitizers, and SHADOWKIT_TEST_TIME_FACTOR (a whole number,
// default 1) multiplies them for slower machines.

#include <chrono>
#include <cstdlib>

namespace testsupport {

inline long timeFactor() {
    const char* text = std::getenv("SHADOWKIT_TEST_TIME_FACTOR");
    if (text == nullptr) return 1;
    char* end = nullptr;
    const long factor = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && factor >= 1 && factor <= 1000 ? factor : 1;
}

inline std::chrono::milliseconds waitBound(std::chrono::milliseconds base) { return base * timeFactor(); }

} // namespace testsupport
