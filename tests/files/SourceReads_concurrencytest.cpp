// Reads through the registered file sources from eight threads at once: names held by a folder,
// by a ZIP archive (stored and deflated members), by the disk and by none, looked up by findFile and by
// each source's getFile, while another thread registers more sources. Every thread gets the
// bytes one thread alone gets.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "files/Folder.h"
#include "files/ZipFileSystem.h"
#include "support/FreshRegistries.h"
#include "support/StartLine.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"

namespace {

constexpr int kThreads = 8;
constexpr int kReadsPerThread = 60;

std::string bytesOf(FileData* file) {
    if (file == nullptr) return "(none)";
    const std::unique_ptr<FileData> owned(file);
    if (owned->getLength() < 1) return "";
    return std::string(reinterpret_cast<const char*>(owned->getPtr(0)), size_t(owned->getLength()));
}

struct Named {
    std::string name;
    std::string bytes;
};

class SourceReads : public testsupport::FreshRegistries {
protected:
    void SetUp() override {
        FreshRegistries::SetUp();
        std::vector<zipfixture::Member> members;
        for (int i = 0; i < 12; ++i) {
            const std::string folderName = "threads-folder-" + std::to_string(i) + ".bin";
            const std::string zipName = "threads-zip-" + std::to_string(i) + ".bin";
            held.push_back({folderName, zipfixture::sampleText(200 + 97 * size_t(i), unsigned(i + 1))});
            held.push_back({zipName, zipfixture::sampleText(5000 + 331 * size_t(i), unsigned(i + 50))});
            ASSERT_TRUE(testsupport::writeFile(folder.file(folderName), held[held.size() - 2].bytes));
            members.push_back(i % 2 ? zipfixture::deflated(zipName, held.back().bytes)
                                    : zipfixture::stored(zipName, held.back().bytes));
        }
        // A name no source holds: the lookup walks the whole list that is growing meanwhile.
        held.push_back({"threads-missing.bin", "(none)"});
        const std::string onDisk = folder.file("threads-on-disk.bin");
        held.push_back({onDisk, "bytes on disk"});
        ASSERT_TRUE(testsupport::writeFile(onDisk, held.back().bytes));
        archive = folder.file("members.zip");
        ASSERT_TRUE(testsupport::writeFile(archive, zipfixture::zipOf(members)));
        ASSERT_TRUE(addFolderSource(folder.path().c_str()));
        ASSERT_TRUE(addZipSource(archive.c_str()));
        // The control: one thread alone finds every name.
        for (const Named& file : held) ASSERT_EQ(bytesOf(findFile(file.name.c_str())), file.bytes) << file.name;
    }

    // kThreads threads make kReadsPerThread reads each, readRight(thread, read), all starting
    // at once with alongside (when given) on a thread of its own; the wrong reads per thread.
    std::vector<int> readAtOnce(const std::function<bool(int, int)>& readRight,
                                const std::function<void()>& alongside = nullptr) {
        testsupport::StartLine start(kThreads + (alongside ? 1 : 0));
        std::vector<int> wrong(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arriveAndWait();
                for (int i = 0; i < kReadsPerThread; ++i) wrong[t] += readRight(t, i) ? 0 : 1;
            });
        }
        if (alongside) {
            threads.emplace_back([&] {
                start.arriveAndWait();
                alongside();
            });
        }
        for (std::thread& thread : threads) thread.join();
        return wrong;
    }

    testsupport::TempDir folder;
    testsupport::TempDir emptyFolders;
    std::vector<Named> held;
    std::string archive;
};

TEST_F(SourceReads, EightThreadsReadFolderZipAndDiskAtOnceWhileSourcesAreAdded) {
    std::atomic<int> added{0};
    const auto wrong = readAtOnce(
        [&](int t, int i) {
            const Named& file = held[(size_t(i) * 7 + size_t(t)) % held.size()];
            return bytesOf(findFile(file.name.c_str())) == file.bytes;
        },
        [&] {
            for (int i = 0; i < 20; ++i) added += addFolderSource(emptyFolders.file(std::to_string(i)).c_str());
        });
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
    EXPECT_EQ(added.load(), 20);
    EXPECT_EQ(fileSources.size(), 22u);
}

TEST_F(SourceReads, OneZipSourceServesEightThreadsAtOnce) {
    ZipFileSystem zip(archive);
    ASSERT_TRUE(zip.isOk());
    Folder directory(folder.path());
    const auto wrong = readAtOnce([&](int t, int i) {
        // Folder names come from the Folder, ZIP names from the archive; the last two names
        // (missing, on disk) are in neither.
        const Named& file = held[(size_t(i) * 5 + size_t(t)) % (held.size() - 2)];
        FileSystem& source = file.name.rfind("threads-zip-", 0) == 0 ? static_cast<FileSystem&>(zip) : directory;
        return bytesOf(source.getFile(file.name)) == file.bytes;
    });
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

} // namespace
