// The batch decoder: every path handed out once, each failure as loadTextureImage reports it,
// the same images as one file at a time, the bound on images waiting, and cancellation.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/FileSources.h"
#include "support/FreshRegistries.h"
#include "support/MixedImages.h"
#include "support/TestPaths.h"
#include "texture/DecodeImage.h"
#include "texture/ImageBatch.h"
#include "texture/LoaderRegistry.h"
#include "texture/TextureObjects.h"

namespace {

using mixedimages::Format;

// Counts the images it makes that are alive, and the decodes in flight; a decode may be held
// until released, or slowed.
struct LoaderGauge {
    // Changed by GaugedImage's constructor and destructor alone, so it counts an image wherever it
    // is: waiting in the batch or held by the taker.
    std::atomic<int> live{0};
    std::atomic<int> mostLive{0};
    // Raised before the gate, so a decode that is being held already counts as started.
    std::atomic<int> started{0};
    // Plain, not atomic, though the workers read it: a test sets it before it makes the batch
    // whose threads will look at it.
    std::chrono::milliseconds delay{0};
    std::mutex lock;
    std::condition_variable opened;
    // Guarded by lock once workers run; before the batch exists a test may set it directly.
    bool gateOpen = true;

    // The flag changes under the lock, so a decode that has just found the gate shut and is about
    // to sleep cannot miss the notification.
    void openGate() {
        {
            const std::lock_guard<std::mutex> locked(lock);
            gateOpen = true;
        }
        opened.notify_all();
    }
};

class GaugedImage : public Texture {
public:
    explicit GaugedImage(LoaderGauge& gauge) : Texture(1, 1, 3, 1), gauge_(gauge) {
        // The increment returns this thread's own new count, so of two images made at once the
        // later one sees the higher number and offers it to mostLive.
        const int now = ++gauge_.live;
        int most = gauge_.mostLive.load();
        // A failed exchange reloads most. With now 3 and most 2, if another thread stores 4 first,
        // the exchange fails, most becomes 4 and the loop ends without lowering the peak.
        while (now > most && !gauge_.mostLive.compare_exchange_weak(most, now)) {
        }
    }
    ~GaugedImage() override { --gauge_.live; }

private:
    // A reference, so the gauge must outlive each image; it is a fixture member, while the batches
    // and outcomes are locals of the test bodies and go first.
    LoaderGauge& gauge_;
};

class GaugedLoader : public TextureLoader {
public:
    explicit GaugedLoader(LoaderGauge& gauge) : gauge_(gauge) {}
    // Ignores the file's content: when a decode ends depends on the gauge alone, and the image
    // comes into being after the hold and the delay, so a held decode adds nothing to live.
    Texture* load(FileData*) override {
        ++gauge_.started;
        std::unique_lock<std::mutex> locked(gauge_.lock);
        gauge_.opened.wait(locked, [&] { return gauge_.gateOpen; });
        // Released before the sleep, or slowed decodes would run one after another instead of side
        // by side.
        locked.unlock();
        std::this_thread::sleep_for(gauge_.delay);
        return new GaugedImage(gauge_);
    }

private:
    LoaderGauge& gauge_;
};

class ImageBatchTest : public testsupport::FreshRegistries {
protected:
    // Files written to the temporary folder under the given names.
    std::vector<std::string> write(const std::vector<mixedimages::ImageFile>& files) {
        std::vector<std::string> paths;
        for (const auto& file : files) {
            paths.push_back(dir.file(file.name));
            // EXPECT, since ASSERT returns without a value and cannot stand in a function that
            // returns one.
            EXPECT_TRUE(testsupport::writeFile(paths.back(), file.bytes.data(), file.bytes.size()));
        }
        return paths;
    }

    // count gauged files (".gauged"), registering the loader.
    std::vector<std::string> gaugedPaths(int count) {
        EXPECT_TRUE(registerLoader("gauged", new GaugedLoader(gauge)));
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(dir.file("g" + std::to_string(i) + ".gauged"));
            EXPECT_TRUE(testsupport::writeFile(paths.back(), "x"));
        }
        return paths;
    }

    testsupport::TempDir dir;
    LoaderGauge gauge;
};

TEST_F(ImageBatchTest, EachPathOnceWithTheSameImagesAndFailuresAsOneAtATime) {
    std::vector<std::string> paths =
        write(mixedimages::mixedImages(15, {Format::png, Format::jpeg, Format::bmp, Format::dds, Format::tga}, 8, 64));
    const std::string damaged = dir.file("damaged.png");
    // The eight signature bytes are right and text stands where the first chunk belongs, so by its
    // name and its start the file passes for a PNG.
    ASSERT_TRUE(testsupport::writeFile(damaged, "\x89PNG\r\n\x1a\n but no chunks"));
    const std::string empty = dir.file("empty.jpg");
    ASSERT_TRUE(testsupport::writeFile(empty, ""));
    const std::string unknown = dir.file("notes.xyz");
    ASSERT_TRUE(testsupport::writeFile(unknown, "text"));
    // Missing, damaged, empty, no loader, no extension: each with loadTextureImage's message.
    paths.insert(paths.begin() + 3, dir.file("missing.png"));
    // Each insertion lies behind the one before, so none shifts an earlier one: the failures end
    // at indexes 3, 7 and 9, and the two appended below at 18 and 19 of 20.
    paths.insert(paths.begin() + 7, damaged);
    paths.insert(paths.begin() + 9, empty);
    paths.push_back(unknown);
    paths.push_back(dir.file("no-extension"));

    struct Alone {
        std::unique_ptr<Texture> image;
        std::string message;
    };
    // The reference, made on this thread before a batch exists. The images are kept so that each
    // batch below can be compared with the same ones.
    std::vector<Alone> alone;
    for (const std::string& path : paths) {
        ::testing::internal::CaptureStderr();
        std::unique_ptr<Texture> image(loadTextureImage(path.c_str()));
        // Everything loadTextureImage prints, the image libraries' lines included.
        alone.push_back({std::move(image), ::testing::internal::GetCapturedStderr()});
    }

    for (unsigned workers : {1u, 3u, 8u}) {
        ImageBatch batch(paths, BatchOptions{workers, 0});
        EXPECT_EQ(batch.workers(), workers);
        // A bound of 0 asks for the default, twice the workers: 2, 6 and 16 here.
        EXPECT_EQ(batch.maxWaiting(), 2u * workers);
        // With several workers the outcomes may come in any order, so index is what ties one to
        // its path. No index twice here, and as many as there are paths at the end, means each
        // path came exactly once.
        std::set<size_t> seen;
        size_t decoded = 0;
        BatchImage outcome;
        ::testing::internal::CaptureStderr();
        while (batch.next(outcome)) {
            // Fatal, because the index is used on paths and alone just below.
            ASSERT_LT(outcome.index, paths.size());
            EXPECT_TRUE(seen.insert(outcome.index).second) << "index " << outcome.index << " twice";
            EXPECT_EQ(outcome.path, paths[outcome.index]);
            const Alone& expected = alone[outcome.index];
            EXPECT_EQ(outcome.message, expected.message) << outcome.path;
            EXPECT_EQ(outcome.image == nullptr, outcome.refusal != ImageRefusal::none) << outcome.path;
            // Fatal too: both images are dereferenced below once the expected one is there.
            ASSERT_EQ(outcome.image != nullptr, expected.image != nullptr) << outcome.path;
            if (expected.image) {
                ++decoded;
                EXPECT_TRUE(mixedimages::contentOf(*outcome.image) == mixedimages::contentOf(*expected.image))
                    << outcome.path << " with " << workers << " workers";
            } else {
                // Decoded again on this thread to get the reason. It runs while stderr is
                // captured, so it must print nothing either.
                EXPECT_EQ(outcome.refusal, decodeImageFile(outcome.path.c_str()).refusal) << outcome.path;
            }
        }
        // The capture takes the whole process's stderr, which is why output from the worker
        // threads would show up here.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the batch prints nothing, its workers neither";
        EXPECT_EQ(seen.size(), paths.size());
        EXPECT_EQ(decoded, 15u);
        EXPECT_FALSE(batch.next(outcome)) << "done stays done";
    }
}

TEST_F(ImageBatchTest, FilesComeThroughTheSources) {
    const auto files = mixedimages::mixedImages(4, {Format::png, Format::bmp}, 8, 16);
    // The returned paths are dropped on purpose: the batch gets bare names, which must be found
    // through the folder source.
    write(files);
    ASSERT_TRUE(addFolderSource(dir.path().c_str()));
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.name); // not on disk from here
    ImageBatch batch(names, BatchOptions{2, 0});
    BatchImage outcome;
    size_t count = 0;
    while (batch.next(outcome)) count += outcome.image != nullptr;
    EXPECT_EQ(count, files.size());
}

TEST_F(ImageBatchTest, OneWorkerHandsThePathsOutInTheirOrder) {
    const std::vector<std::string> paths = gaugedPaths(6);
    ImageBatch batch(paths, BatchOptions{1, 0});
    EXPECT_EQ(batch.workers(), 1u);
    BatchImage outcome;
    // The single worker finishes one path before it takes the next, so the outcomes keep the order
    // of the list.
    for (size_t i = 0; i < paths.size(); ++i) {
        ASSERT_TRUE(batch.next(outcome));
        EXPECT_EQ(outcome.index, i);
    }
    EXPECT_FALSE(batch.next(outcome));
}

TEST_F(ImageBatchTest, NoPathsNoWorkers) {
    ImageBatch batch({}, BatchOptions{4, 0});
    BatchImage outcome;
    EXPECT_EQ(batch.workers(), 0u);
    // Must return at once: with no worker there is nobody to wake a taker that waits.
    EXPECT_FALSE(batch.next(outcome));
}

TEST_F(ImageBatchTest, AtMostTheBoundOfImagesWaitForASlowTaker) {
    const std::vector<std::string> paths = gaugedPaths(12);
    // More workers than places, so it is the bound and not the number of threads that limits the
    // images.
    ImageBatch batch(paths, BatchOptions{8, 2});
    EXPECT_EQ(batch.maxWaiting(), 2u);
    BatchImage outcome;
    int handedOut = 0;
    // At best 11 of the 13 looks find two images waiting: before the twelfth image one is left,
    // and before the final false none. Asking for 6 leaves room for a slow machine.
    int fullBefore = 0;
    for (;;) {
        // The taker holds no image here: what is alive waits in the batch.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        // An image counts from its construction, before the batch has queued it. Workers that
        // decoded first and then waited for a place would push this above 2.
        const int waiting = gauge.live.load();
        EXPECT_LE(waiting, 2) << "before image " << handedOut;
        fullBefore += waiting == 2;
        if (!batch.next(outcome)) break;
        ++handedOut;
        // Freed before the next look, or the taker's own image would be counted as a waiting one.
        outcome.image.reset();
    }
    EXPECT_EQ(handedOut, 12);
    // The control: the workers did fill the bound while the taker slept.
    EXPECT_GE(fullBefore, 6);
    // A worker may make one more while the taker still holds the image just handed out.
    EXPECT_LE(gauge.mostLive.load(), 3);
}

TEST_F(ImageBatchTest, CancelStopsTheWorkAndDropsTheWaitingImages) {
    const std::vector<std::string> paths = gaugedPaths(200);
    gauge.delay = std::chrono::milliseconds(2);
    {
        ImageBatch batch(paths, BatchOptions{4, 4});
        BatchImage outcome;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(batch.next(outcome));
        outcome.image.reset();
        batch.cancel();
        EXPECT_FALSE(batch.next(outcome));
        EXPECT_FALSE(batch.next(outcome));
    }
    // The destructor waited for the decodes in flight and freed every image not handed out.
    EXPECT_EQ(gauge.live.load(), 0);
    // Three taken, four waiting and one in flight for each of the four workers make 11, well under
    // 20; going on after the cancel would lead towards 200.
    EXPECT_LT(gauge.started.load(), 20);
    EXPECT_GE(gauge.started.load(), 3);
}

TEST_F(ImageBatchTest, CancelFromAnotherThreadWakesTheTaker) {
    const std::vector<std::string> paths = gaugedPaths(8);
    gauge.gateOpen = false; // every decode waits
    ImageBatch batch(paths, BatchOptions{2, 0});
    // Waits until both workers are inside load, so the cancel comes while no image can be ready,
    // whether or not the taker is already asleep in next.
    std::thread canceller([&] {
        while (gauge.started.load() < 2) std::this_thread::yield();
        batch.cancel();
    });
    BatchImage outcome;
    // EXPECT, not ASSERT: leaving the test here would destroy a thread that is not joined, which
    // ends the program.
    EXPECT_FALSE(batch.next(outcome)) << "woken by the cancel, with no image";
    canceller.join();
    // Has to come before the batch goes out of scope, since its destructor waits for the decodes
    // in flight and these would stay behind the shut gate for ever.
    gauge.openGate(); // the two held decodes finish, and are dropped
    EXPECT_EQ(gauge.started.load(), 2);
}

TEST_F(ImageBatchTest, DestroyedUnfinishedFreesEverything) {
    const std::vector<std::string> paths = gaugedPaths(30);
    {
        ImageBatch batch(paths, BatchOptions{4, 3});
        BatchImage outcome;
        // No cancel here: the destructor alone has to stop the workers. outcome is declared after
        // batch, so the image it holds is freed first.
        ASSERT_TRUE(batch.next(outcome));
    }
    EXPECT_EQ(gauge.live.load(), 0);
}

} // namespace
