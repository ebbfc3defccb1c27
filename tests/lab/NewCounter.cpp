/*
 * Replaces the program's global operator new and delete with malloc and free, and adds one to a
 * shared atomic counter before each allocation it handles, even one that then fails. The count is
 * never reset, so a caller takes a reading before and after the work and compares the two.
 */
#include "tests/lab/NewCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> calls{0};

void* counted(std::size_t size) {
    ++calls;
    // malloc(0) may return null, which would be taken for exhausted memory here, so size 0 asks
    // for one byte.
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

} // namespace

namespace labtest {

long long operatorNewCalls() { return calls.load(); }

} // namespace labtest

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++calls;
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++calls;
    return std::malloc(size != 0 ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
