// Regression: files on which libarchive 3.6.2 itself goes wrong, read through the kit. The
// fuzzer's reproducers that it kept aside as libarchive's own (windows of 2.7 and 8.8 GB asked
// for by damaged RAR5 headers) and the corpus's use-after-free file: every call fails or serves
// cleanly, prints nothing, and the calling process stays small, since libarchive runs in the
// helper under its limits.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/FileData.h"
#include "files/RarFileSystem.h"
#include "files/internal/RarKit.h"
#include "support/AddressSanitizer.h"
#include "support/TestPaths.h"

namespace {

constexpr long kMaxCallerMegabytes = 300;

// The calling process's peak in MB: its address space, or under AddressSanitizer (whose shadow
// takes terabytes of address space) its resident memory.
long peakMegabytes() {
#if SHADOWKIT_ADDRESS_SANITIZER
    const char* field = "VmHWM:";
#else
    const char* field = "VmPeak:";
#endif
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field)) / 1024;
    }
    return -1;
}

// Lists the archive and extracts every member, then reports the peak through the exit status.
void readWholly(const std::string& path) {
    RarListItem* head = nullptr;
    listArchive(path.c_str(), &head);
    for (RarListItem* item = head; item != nullptr; item = item->next) {
        unsigned char* buffer = nullptr;
        uint32_t size = 0;
        extractFile(&buffer, &size, item->name, path.c_str(), "");
        std::free(buffer);
    }
    freeArchiveList(head);
    RarFileSystem source(path);
    delete source.getFile("test.bin");
    const long peak = peakMegabytes();
    std::fprintf(stderr, "peak %ld MB\n", peak);
    std::exit(peak > 0 && peak < kMaxCallerMegabytes ? 0 : 1);
}

std::vector<std::string> faultFiles() {
    std::vector<std::string> paths;
    for (const auto& item : std::filesystem::directory_iterator(SHADOWKIT_RAR_FIXTURES)) paths.push_back(item.path());
    const std::string crashFolder = testsupport::corpusDir() + "/rar/libarchive/rar5/crash-libarchive-3.6.2";
    if (!testsupport::corpusDir().empty()) {
        for (const auto& item : std::filesystem::directory_iterator(crashFolder)) paths.push_back(item.path());
    }
    return paths;
}

TEST(RarLibarchiveFaults, FailCleanlyAndKeepTheCallerSmall) {
    const std::vector<std::string> paths = faultFiles();
    ASSERT_GE(paths.size(), 2u);
    for (const std::string& path : paths) {
        EXPECT_EXIT(readWholly(path), testing::ExitedWithCode(0), "^peak [0-9]+ MB\n$") << path;
    }
}

} // namespace
