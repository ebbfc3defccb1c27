// RAR sources read from many threads at once: every member comes back whole and right, the
// helpers stay within their bound and are shared (more than one runs when the bound allows).
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "files/RarFileSystem.h"
#include "files/internal/RarHelperCalls.h"
#include "files/internal/RarHelperPool.h"
#include "support/FreshRegistries.h"
#include "support/RarFixture.h"
#include "support/StartLine.h"
#include "support/TestPaths.h"

namespace {

// Together these give 8 * 24 = 192 reads per run, spread over two archives of six members each.
constexpr int kThreads = 8;
constexpr int kReadsPerThread = 24;
constexpr int kMembers = 6;

// Distinct bytes for each archive and member, 16 bytes to 16 KiB.
std::string content(int archive, int member) {
    std::string bytes = "archive " + std::to_string(archive) + " member " + std::to_string(member) + ":";
    // The shift runs 0, 2, 4, 6, 8, 10 for members 0 to 5, so sizes go 16, 64, 256 and so on up to
    // 16384. At 16 bytes the resize cuts the label to "archive 0 member", which still tells the
    // archives apart. Fill letters are a to f for archive 0 and g to l for archive 1.
    bytes.resize(size_t(16) << (2 * member % 13), char('a' + archive * kMembers + member));
    return bytes;
}

// The directory carries the archive number, so a lookup across all registered sources can match
// only one of the two archives.
std::string memberName(int archive, int member) {
    return "dir" + std::to_string(archive) + "/m" + std::to_string(member) + ".bin";
}

class RarHelpers : public testsupport::FreshRegistries {};

TEST_F(RarHelpers, TwoSourcesReadFromManyThreadsAtOnce) {
    testsupport::TempDir dir;
    stopKeptRarHelper();
    std::vector<std::unique_ptr<RarFileSystem>> direct;
    for (int archive = 0; archive < 2; ++archive) {
        std::vector<rarfixture::Member> members;
        for (int member = 0; member < kMembers; ++member)
            members.push_back(rarfixture::file(memberName(archive, member), content(archive, member)));
        const std::string path = dir.file("a" + std::to_string(archive) + ".rar");
        ASSERT_TRUE(testsupport::writeFile(path, rarfixture::archive(members)));
        ASSERT_TRUE(addRarSource(path.c_str()));
        // The same archive is opened a second time as an object of its own, which all threads then
        // share.
        direct.push_back(std::make_unique<RarFileSystem>(path));
        ASSERT_TRUE(direct.back()->isOk());
    }
    testsupport::StartLine start(kThreads);
    std::atomic<int> wrong{0};
    std::atomic<int> mostRunning{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it; the rest is captured by reference and
        // outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            start.arriveAndWait();
            for (int read = 0; read < kReadsPerThread; ++read) {
                const int archive = (t + read) % 2;
                // Since 7 leaves 1 when divided by 6, neighbouring threads start one member apart:
                // thread 1 begins at member 1, thread 6 again at member 0.
                const int member = (t * 7 + read) % kMembers;
                // Through the registered sources and through a source object, alternately.
                std::unique_ptr<FileData> file(read % 2 == 0 ? findFile(memberName(archive, member).c_str())
                                                             : direct[size_t(archive)]->getFile(memberName(archive, member)));
                const std::string expected = content(archive, member);
                // The length is compared before the bytes, so the string built here never reads
                // past a shorter file.
                if (!file || file->getLength() != int32_t(expected.size()) ||
                    std::string(reinterpret_cast<const char*>(file->getPtr(0)), expected.size()) != expected)
                    wrong.fetch_add(1);
                const int running = rarHelpersRunning();
                int seen = mostRunning.load();
                // Raises the shared maximum without a lock. A failed exchange reloads seen: with
                // running 3 and another thread storing 4, the loop ends and 4 stays.
                while (running > seen && !mostRunning.compare_exchange_weak(seen, running)) {
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(mostRunning.load(), rarHelperBound());
    // With a bound of one, two helpers can never be seen together, so the sharing check would
    // fail.
    if (rarHelperBound() > 1) {
        EXPECT_GT(mostRunning.load(), 1) << "the threads never had two helpers";
    }
    EXPECT_LE(rarHelpersRunning(), rarHelperBound());
    stopKeptRarHelper();
    EXPECT_EQ(rarHelpersRunning(), 0);
}

// More calls at once than helpers may run: those that find every helper busy wait for one, and
// every call is served.
TEST_F(RarHelpers, ReadsOutnumberingTheBoundAllFinish) {
    testsupport::TempDir dir;
    stopKeptRarHelper();
    const std::string path = dir.file("a.rar");
    ASSERT_TRUE(testsupport::writeFile(path, rarfixture::archive({rarfixture::file("a.txt", "abc")})));
    // Three times the bound: with a bound of 4, 12 calls compete for 4 helpers.
    const int calls = rarHelperBound() * 3;
    std::atomic<int> servedCalls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < calls; ++t) {
        threads.emplace_back([&] {
            unsigned char* buffer = nullptr;
            uint32_t size = 0;
            // A nonzero result means success here, and 3 is the length of "abc".
            if (extractFile(&buffer, &size, "a.txt", path.c_str(), "") != 0 && size == 3) servedCalls.fetch_add(1);
            std::free(buffer);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(servedCalls.load(), calls);
    EXPECT_LE(rarHelpersRunning(), rarHelperBound());
    stopKeptRarHelper();
}

} // namespace
