#pragma once
// Counts the calls of the global operator new in this test program (NewCounter.cpp replaces
// it), so that a test can show that a piece of per-frame work allocates nothing.

namespace labtest {

long long operatorNewCalls();

} // namespace labtest
