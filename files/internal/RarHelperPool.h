#pragma once
// The kit's own RAR helpers, shared by every thread of the process. At most
// rarHelperBound() of them run at once, each serving one request at a time: a call takes a
// helper that waits between calls, or room to start one, and waits while every helper is busy
// (each busy one is done by its call's deadline; the wait itself has none). A helper that
// answered in full is kept for the next call, as starting a process costs more than a small
// member's whole extraction.
//
// After fork the child starts helpers of its own: the parent's are left to the parent.

#include <memory>

#include "files/internal/RarHelperProcess.h"

class BuiltInRarHelper;

// A helper serves this many requests at most before a new one is started.
constexpr int kRequestsPerRarHelper = 256;
// The most helpers that run at once: the hardware's threads, at most 4 (each may use up to
// 512 MiB of address space).
int rarHelperBound();

// One call's hold on a helper of the pool, or on the room to start one.
class RarHelperLease {
public:
    // Waits until a kept helper is free or there is room for a new one.
    RarHelperLease();
    // Gives the helper back when keep() was called, else ends it and gives the room back.
    ~RarHelperLease();
    RarHelperLease(const RarHelperLease&) = delete;
    RarHelperLease& operator=(const RarHelperLease&) = delete;

    // The helper taken from the pool, or started; null until start() when none was kept.
    RarHelperProcess* helper() const { return helper_.get(); }
    // Starts the kit's own helper by the rule of RarHelperStart.h in place of the one held
    // (which is ended); false with the problem's line when none can be started.
    bool start(std::string& problem);
    // Counts the request the helper served in full; it goes back to the pool when the lease
    // ends, unless it has served its share or has ended.
    void served();
    // Gives the helper back to the pool as it is, having served no request of this lease.
    void keepAsItWas() { keep_ = helper_ != nullptr; }

    // The state every lease shares (RarHelperPool.cpp).
    struct Pool;

private:
    Pool& pool_;
    std::unique_ptr<RarHelperProcess> helper_;
    int served_ = 0;
    bool keep_ = false;
};

// Ends every helper the pool keeps (waiting for none that is busy).
void stopKeptRarHelpers();
// The process id of the helper the next call takes, or -1.
pid_t nextRarHelperProcessId();
// The helpers the pool holds: kept and busy.
int rarHelpersRunning();
