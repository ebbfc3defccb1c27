#pragma once
// SHADOWKIT_TARGET_CLONES("avx2", ..., "default"): the function is also built for those
// instruction sets and the best is chosen once at load time, by an ifunc resolver. Under
// ThreadSanitizer the resolvers run before its runtime is set up and crash the program before
// main, so those builds keep the baseline code alone (the same results, slower).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define SHADOWKIT_TARGET_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#else
#define SHADOWKIT_TARGET_CLONES(...)
#endif
