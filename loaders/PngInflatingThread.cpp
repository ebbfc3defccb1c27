/*
 * Inflates a stream of known length on its own thread into a ring of slots, which one caller takes
 * in order. The counters filled_, taken_ and handedBack_, guarded by mutex_, keep the two sides
 * off each other's slots.
 */
#include "loaders/internal/PngInflatingThread.h"

#include <algorithm>
#include <system_error>

#include "loaders/internal/PngStreamInflater.h"

PngInflatingThread::PngInflatingThread(PngStreamInflater& inflater, size_t totalBytes, size_t slotBytes,
                                       size_t slotCount)
    : inflater_(inflater), totalBytes_(totalBytes), slotBytes_(std::max<size_t>(slotBytes, 1)),
      slotCount_(std::max<size_t>(slotCount, 1)), slotsInAll_((totalBytes + slotBytes_ - 1) / slotBytes_) {
    ring_.reset(static_cast<uint8_t*>(std::malloc(slotBytes_ * slotCount_)));
    if (!ring_) return;
    try {
        thread_ = std::thread(&PngInflatingThread::run, this);
    } catch (const std::system_error&) {
        // No thread to be had: the caller inflates on its own thread.
    }
}

PngInflatingThread::~PngInflatingThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Seen only between slots, so the join may wait for one slot's inflating to finish.
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

size_t PngInflatingThread::slotBytesAt(size_t slot) const {
    // Only the last slot can be short: 10 bytes in slots of 4 make slots of 4, 4 and 2.
    return std::min(slotBytes_, totalBytes_ - slot * slotBytes_);
}

void PngInflatingThread::run() {
    for (size_t slot = 0; slot < slotsInAll_; ++slot) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // With 3 slots in the ring, slot 3 reuses the place of slot 0 and so waits until
            // handedBack_ is 1.
            changed_.wait(lock, [&] { return stop_ || slot - handedBack_ < slotCount_; });
            if (stop_) return;
        }
        // Runs unlocked, so the caller can take filled slots meanwhile.
        const bool inflated = inflater_.inflateNext(ring_.get() + (slot % slotCount_) * slotBytes_, slotBytesAt(slot));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (inflated) ++filled_;
            else failed_ = true;
        }
        changed_.notify_all();
        if (!inflated) return;
    }
    uint32_t trailer = 0;
    const bool clean = inflater_.endedCleanly(&trailer);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        clean_ = clean;
        trailer_ = trailer;
    }
    changed_.notify_all();
}

const uint8_t* PngInflatingThread::take(size_t& bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The pointer from the previous call is valid only until here.
    if (taken_ > handedBack_) {
        ++handedBack_;
        changed_.notify_all();
    }
    if (taken_ == slotsInAll_) return nullptr;
    changed_.wait(lock, [&] { return failed_ || filled_ > taken_; });
    // A failure wins even over filled slots not yet taken.
    if (failed_) return nullptr;
    const size_t slot = taken_++;
    bytes = slotBytesAt(slot);
    return ring_.get() + (slot % slotCount_) * slotBytes_;
}

bool PngInflatingThread::endedCleanly(uint32_t& trailer) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Needs a started thread and enough slots handed back for it to reach the end; otherwise this
    // waits on.
    changed_.wait(lock, [&] { return failed_ || ended_; });
    trailer = trailer_;
    return !failed_ && clean_;
}
