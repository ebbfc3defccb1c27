#pragma once
/// @file
/// Many image files decoded at once on a pool of worker threads, handed back one by one as
/// they are done. The decoding is loadTextureImage's: each path is found on disk or in the
/// registered file sources and decoded by the loader of its extension.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "loaders/ImageRefusal.h"
#include "texture/Texture.h"

/// How a batch decodes.
struct BatchOptions {
    /// Worker threads; 0 asks the hardware (std::thread::hardware_concurrency(), 1 when it
    /// does not tell). Never more than the batch has paths.
    unsigned workers = 0;
    /// At most this many images are decoded or being decoded and not yet handed out (the
    /// back-pressure: workers wait for the taker); 0 means twice the workers. It also bounds
    /// the decodes at once, so a bound below the workers leaves some of them idle.
    size_t maxWaiting = 0;
};

/// The outcome of one path of a batch.
struct BatchImage {
    size_t index = 0; ///< the path's position in the batch's list
    std::string path;
    std::unique_ptr<Texture> image;            ///< null when the file could not be loaded
    ImageRefusal refusal = ImageRefusal::none; ///< none exactly when there is an image
    /// The lines loadTextureImage prints on stderr for this path: the image libraries' own
    /// ("libpng error: ...", libjpeg's warnings), then "Cannot load ..." or "No loader for ...";
    /// empty when it prints none. ImageBatch prints nothing itself.
    std::string message;
};

/// Decodes the paths on worker threads started by the constructor. One thread takes the
/// images (next); cancel may be called from any thread. The file sources and loaders must be
/// registered before, and the batch destroyed before they are reset. No GL call is made.
class ImageBatch {
public:
    /// Starts the workers. A worker that cannot be started leaves the work to the others, and
    /// with none next decodes on the calling thread.
    explicit ImageBatch(std::vector<std::string> paths, const BatchOptions& options = {});
    /// Cancels, then waits for the decodes in flight.
    ~ImageBatch();

    ImageBatch(const ImageBatch&) = delete;
    ImageBatch& operator=(const ImageBatch&) = delete;

    /// Waits for the next path to be done, in the order the decodes finish, and moves its
    /// outcome into @p out. False once every path was handed out, or after cancel.
    bool next(BatchImage& out);
    /// Starts no more decodes, drops the images not yet handed out and makes next return
    /// false; the decodes in flight finish on their threads and are dropped. Any thread.
    void cancel();

    size_t size() const;      ///< the paths in the batch
    unsigned workers() const; ///< the worker threads started
    size_t maxWaiting() const; ///< the bound in effect

private:
    struct State;
    std::unique_ptr<State> state_;
};
