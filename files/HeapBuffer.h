#pragma once
// Owner of a C-heap block (malloc, calloc, realloc) until it is handed over: FileData and the
// RAR kit give their buffers to callers who release them with free().

#include <cstdlib>
#include <memory>

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

template <typename T>
using HeapBuffer = std::unique_ptr<T, FreeDeleter>;
