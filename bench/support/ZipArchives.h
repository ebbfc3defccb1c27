#pragma once
// ZIP benchmark inputs: a 64 MiB text-like member deflated and stored (made with zip), the same
// bytes as a plain file, and an archive of 100,000 small stored members written directly.
// Made once per process under /tmp and removed at exit.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "bench/support/ByteFiles.h"
#include "files/ZipFileSystem.h"
#include "support/ZipFixture.h"

namespace benchsupport {

constexpr size_t kMemberBytes = 64u << 20;
constexpr int kManyMembers = 100000;

// Text-like bytes that deflate about 3:1, as texture and model files often do.
inline std::string sampleBytes(size_t size) {
    static const char* words[] = {"shadow ", "volume ", "stencil ", "torus ", "light ", "edge\n",
                                  "0.25 ", "-1.5 ", "3.75 ", "vertex "};
    std::string text;
    text.reserve(size);
    unsigned state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += words[(state >> 16) % 10];
        if ((state & 0xFF) < 40) text += char('a' + (state >> 24) % 26);
    }
    text.resize(size);
    return text;
}

// 100,000 stored members of 16 bytes in nested folders, with their CRCs so that other readers
// take them too. Without Zip64 the end record's entry counts wrap at 65536; readers walk the
// directory to its end.
inline std::string manyMemberArchive(std::vector<std::string>& names) {
    std::vector<zipfixture::Member> members;
    for (int i = 0; i < kManyMembers; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Textures/Set%03d/Image%06d.tga", i / 1000, i);
        names.push_back(name);
        members.push_back(zipfixture::stored(name, std::string(16, char('a' + i % 26))));
    }
    return zipfixture::zipOf(std::move(members));
}

struct ZipArchives {
    std::string folder;
    std::string rawFile, deflatedZip, storedZip, manyZip;
    std::vector<std::string> manyNames;

    ZipArchives() {
        char pattern[] = "/tmp/bench-archives-XXXXXX";
        folder = ::mkdtemp(pattern);
        rawFile = folder + "/member.bin";
        deflatedZip = folder + "/deflated.zip";
        storedZip = folder + "/stored.zip";
        manyZip = folder + "/many.zip";
        writeFile(rawFile, sampleBytes(kMemberBytes));
        std::string zip = "cd '" + folder + "' && zip -q ";
        if (std::system((zip + "deflated.zip member.bin").c_str()) != 0 ||
            std::system((zip + "-0 stored.zip member.bin").c_str()) != 0)
            std::fprintf(stderr, "zip failed\n");
        writeFile(manyZip, manyMemberArchive(manyNames));
    }
    ~ZipArchives() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    ZipArchives(const ZipArchives&) = delete;
    ZipArchives& operator=(const ZipArchives&) = delete;
};

inline ZipArchives& zipArchives() {
    static ZipArchives made;
    return made;
}

// Keeps the source's "Added zip source" line out of the benchmark's report.
inline std::unique_ptr<ZipFileSystem> openQuietly(const std::string& path) {
    std::fflush(stdout);
    int saved = ::dup(1);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    auto zip = std::make_unique<ZipFileSystem>(path);
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(null);
    ::close(saved);
    return zip;
}

} // namespace benchsupport
