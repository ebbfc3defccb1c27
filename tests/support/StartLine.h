#pragma once
// Lets a group of threads begin their work at the same moment: each calls arriveAndWait, and
// none returns before all have arrived (a one-use std::latch, which C++17 lacks).

#include <atomic>
#include <thread>

namespace testsupport {

class StartLine {
public:
    explicit StartLine(int threads) : waiting_(threads) {}
    void arriveAndWait() {
        waiting_.fetch_sub(1, std::memory_order_acq_rel);
        while (waiting_.load(std::memory_order_acquire) > 0) std::this_thread::yield();
    }

private:
    std::atomic<int> waiting_;
};

} // namespace testsupport
