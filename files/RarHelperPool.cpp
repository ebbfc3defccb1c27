#include "files/internal/RarHelperPool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

#include "files/internal/RarBuiltInHelper.h"
#include "files/internal/RarHelperStart.h"

struct RarHelperLease::Pool {
    struct Kept {
        std::unique_ptr<RarHelperProcess> process;
        int served;
    };

    std::mutex mutex;
    std::condition_variable freed;
    // Kept helpers, the one that served last at the back (taken first).
    std::vector<Kept> idle;
    // Kept and busy helpers together, with the room taken for ones being started.
    int running = 0;
    BuiltInRarHelper builtIn;
};

namespace {

using Pool = RarHelperLease::Pool;

Pool& thePool();

// fork() while another thread holds the pool's lock would leave the child's lock held forever:
// the lock is taken across fork, and the child starts afresh, closing its copies of the
// parent's helpers' descriptors without signalling them (they are the parent's). The built-in
// copy's memory file is inherited and stays usable.
void beforeFork() { thePool().mutex.lock(); }
void afterForkInParent() { thePool().mutex.unlock(); }
void afterForkInChild() {
    Pool& pool = thePool();
    pool.idle.clear();
    pool.running = 0;
    // No other thread runs in the child; one that waited in the parent left the condition in a
    // state of waiters that will never come back.
    new (&pool.freed) std::condition_variable();
    new (&pool.mutex) std::mutex();
}

Pool& thePool() {
    static Pool pool;
    static const int registered = ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
    (void)registered;
    return pool;
}

} // namespace

int rarHelperBound() {
    static const int bound = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    return bound;
}

RarHelperLease::RarHelperLease() : pool_(thePool()) {
    std::unique_lock<std::mutex> lock(pool_.mutex);
    pool_.freed.wait(lock, [this] { return !pool_.idle.empty() || pool_.running < rarHelperBound(); });
    if (pool_.idle.empty()) {
        ++pool_.running;
        return;
    }
    helper_ = std::move(pool_.idle.back().process);
    served_ = pool_.idle.back().served;
    pool_.idle.pop_back();
}

RarHelperLease::~RarHelperLease() {
    // An ended helper is reaped now, not left a zombie until the next call.
    if (!keep_ || !helper_ || !helper_->ownedHere() || helper_->ended()) helper_.reset();
    {
        std::lock_guard<std::mutex> lock(pool_.mutex);
        if (helper_) pool_.idle.push_back(Pool::Kept{std::move(helper_), served_});
        else --pool_.running;
    }
    pool_.freed.notify_one();
}

bool RarHelperLease::start(std::string& problem) {
    helper_.reset();
    served_ = 0;
    keep_ = false;
    helper_ = startOwnRarHelper(
        [this](std::string& reason) {
            std::lock_guard<std::mutex> lock(pool_.mutex);
            return pool_.builtIn.descriptor(reason);
        },
        problem);
    return helper_ != nullptr;
}

void RarHelperLease::served() {
    ++served_;
    keep_ = served_ < kRequestsPerRarHelper;
}

void stopKeptRarHelpers() {
    Pool& pool = thePool();
    std::vector<Pool::Kept> ending;
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        ending.swap(pool.idle);
    }
    const int ended = int(ending.size());
    ending.clear();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.running -= ended;
    }
    pool.freed.notify_all();
}

pid_t nextRarHelperProcessId() {
    Pool& pool = thePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.idle.empty() || !pool.idle.back().process->ownedHere()) return -1;
    return pool.idle.back().process->processId();
}

int rarHelpersRunning() {
    Pool& pool = thePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    return pool.running;
}
