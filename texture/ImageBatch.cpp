#include "texture/ImageBatch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "texture/internal/TextureImageDecoding.h"

namespace {

unsigned workersFor(const BatchOptions& options, size_t paths) {
    unsigned workers = options.workers;
    if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<size_t>(workers, std::max<size_t>(paths, 1)));
}

BatchImage decodeOne(size_t index, const std::string& path) {
    BatchImage outcome;
    outcome.index = index;
    outcome.path = path;
    try {
        TextureImageDecoding decoding = decodeTextureImage(path.c_str());
        outcome.image = std::move(decoding.image);
        outcome.refusal = decoding.refusal;
        outcome.message = std::move(decoding.message);
    } catch (...) {
        // A worker's exception would end the process; the single-file function would have
        // given no image for this path either.
        outcome.image.reset();
        outcome.refusal = ImageRefusal::outOfMemory;
        try {
            outcome.message = "No loader for " + path + " !!!\n";
        } catch (const std::bad_alloc&) {
        }
    }
    return outcome;
}

} // namespace

struct ImageBatch::State {
    std::vector<std::string> paths;
    size_t bound = 1;
    std::mutex lock;
    std::condition_variable slotFreed; // workers wait here for room under the bound
    std::condition_variable pathDone;  // the taker waits here
    std::deque<BatchImage> done;
    size_t started = 0; // paths whose decode began
    size_t held = 0;    // decodes in flight and images done, not yet handed out
    size_t handedOut = 0;
    bool cancelled = false;
    std::vector<std::thread> threads;

    // Takes the next path under the bound; false when there is none or the batch is cancelled.
    bool claim(std::unique_lock<std::mutex>& locked, size_t& index) {
        slotFreed.wait(locked, [&] { return cancelled || started == paths.size() || held < bound; });
        if (cancelled || started == paths.size()) return false;
        index = started++;
        ++held;
        return true;
    }

    // Decodes the path without the lock and files its outcome (drops it when cancelled).
    void decodeClaimed(std::unique_lock<std::mutex>& locked, size_t index) {
        locked.unlock();
        BatchImage outcome = decodeOne(index, paths[index]);
        locked.lock();
        if (cancelled) {
            --held;
            locked.unlock();
            outcome = BatchImage(); // the image is freed outside the lock
            locked.lock();
            return;
        }
        done.push_back(std::move(outcome));
        pathDone.notify_one();
    }

    void work() {
        std::unique_lock<std::mutex> locked(lock);
        size_t index = 0;
        while (claim(locked, index)) decodeClaimed(locked, index);
    }
};

ImageBatch::ImageBatch(std::vector<std::string> paths, const BatchOptions& options)
    : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.paths = std::move(paths);
    const unsigned workers = workersFor(options, state.paths.size());
    state.bound = options.maxWaiting != 0 ? options.maxWaiting : size_t(2) * workers;
    if (state.paths.empty()) return;
    state.threads.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
        try {
            state.threads.emplace_back([&state] { state.work(); });
        } catch (...) {
            break; // no thread to be had (std::system_error, std::bad_alloc): the others work
        }
    }
}

ImageBatch::~ImageBatch() {
    cancel();
    for (std::thread& thread : state_->threads) thread.join();
}

bool ImageBatch::next(BatchImage& out) {
    State& state = *state_;
    std::unique_lock<std::mutex> locked(state.lock);
    if (state.threads.empty()) {
        // No worker could be started: this thread decodes the next path itself.
        size_t index = 0;
        if (state.done.empty() && state.claim(locked, index)) state.decodeClaimed(locked, index);
    }
    state.pathDone.wait(locked, [&] {
        return state.cancelled || !state.done.empty() || state.handedOut == state.paths.size();
    });
    if (state.cancelled || state.done.empty()) return false;
    BatchImage taken = std::move(state.done.front());
    state.done.pop_front();
    --state.held;
    ++state.handedOut;
    locked.unlock();
    state.slotFreed.notify_one();
    out = std::move(taken); // what out held before is freed without the lock
    return true;
}

void ImageBatch::cancel() {
    State& state = *state_;
    std::deque<BatchImage> dropped;
    {
        const std::lock_guard<std::mutex> locked(state.lock);
        state.cancelled = true;
        state.held -= state.done.size();
        dropped.swap(state.done);
    }
    state.slotFreed.notify_all();
    state.pathDone.notify_all();
}

size_t ImageBatch::size() const { return state_->paths.size(); }

unsigned ImageBatch::workers() const { return static_cast<unsigned>(state_->threads.size()); }

size_t ImageBatch::maxWaiting() const { return state_->bound; }
