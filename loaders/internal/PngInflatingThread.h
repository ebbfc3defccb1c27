#pragma once
// The streamed PNG decode's inflate on a thread of its own, for large photo-like images: ISA-L's
// inflate is most of such a decode, so while this thread inflates the next rows into a ring of a
// few slots, the caller's thread unfilters the rows before them into the image (and takes its
// fresh pages and the rows' Adler-32). Slots are handed over in order under a mutex, each side waiting on a condition
// variable for the other (no spinning). The thread is stopped and joined by the destructor, on
// every path.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "base/HeapBuffer.h"

class PngStreamInflater;

class PngInflatingThread {
public:
    // Inflates totalBytes of output from inflater (which must outlive this object and is not
    // touched by the caller meanwhile) into slotCount slots of slotBytes each, in turn, then
    // checks the stream's end.
    PngInflatingThread(PngStreamInflater& inflater, size_t totalBytes, size_t slotBytes, size_t slotCount);
    ~PngInflatingThread();
    PngInflatingThread(const PngInflatingThread&) = delete;
    PngInflatingThread& operator=(const PngInflatingThread&) = delete;

    // False when the ring or the thread could not be made: then nothing was inflated.
    bool running() const { return thread_.joinable(); }

    // The next slot's bytes in order (bytes set to their count), handing back the slot taken
    // before; null once the stream has failed or every slot was taken.
    const uint8_t* take(size_t& bytes);

    // After the last slot: whether the stream ended cleanly (PngStreamInflater::endedCleanly),
    // with the trailer's value for an inflater that leaves the checks to its caller.
    bool endedCleanly(uint32_t& trailer);

private:
    void run();
    size_t slotBytesAt(size_t slot) const;

    PngStreamInflater& inflater_;
    HeapBuffer<uint8_t> ring_;
    const size_t totalBytes_, slotBytes_, slotCount_, slotsInAll_;

    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_: slots filled, taken and handed back so far, and how the thread ended.
    size_t filled_ = 0, taken_ = 0, handedBack_ = 0;
    bool failed_ = false, ended_ = false, clean_ = false, stop_ = false;
    uint32_t trailer_ = 0;

    std::thread thread_; // last: started once everything above is set
};
