#pragma once
// Owner of a C-heap block (malloc, calloc, realloc): freed with the owner unless released to
// code that frees it itself (FileData, the callers of the RAR kit).

#include <cstdlib>
#include <memory>

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

template <typename T>
using HeapBuffer = std::unique_ptr<T, FreeDeleter>;
