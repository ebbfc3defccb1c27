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

// 100,000 stored members of 16 bytes in nested folders, written directly, with their CRCs so
// that other readers take them too.
inline std::string manyMemberArchive(std::vector<std::string>& names) {
    std::string out, directory;
    for (int i = 0; i < kManyMembers; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Textures/Set%03d/Image%06d.tga", i / 1000, i);
        names.push_back(name);
        std::string data(16, char('a' + i % 26));
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034b50);
        put16(out, 20); put16(out, 0); put16(out, 0); put16(out, 0); put16(out, 0);
        put32(out, crc); put32(out, 16); put32(out, 16);
        put16(out, uint32_t(std::strlen(name))); put16(out, 0);
        out += name;
        out += data;
        put32(directory, 0x02014b50);
        put16(directory, 20); put16(directory, 20); put16(directory, 0); put16(directory, 0);
        put16(directory, 0); put16(directory, 0);
        put32(directory, crc); put32(directory, 16); put32(directory, 16);
        put16(directory, uint32_t(std::strlen(name))); put16(directory, 0); put16(directory, 0);
        put16(directory, 0); put16(directory, 0); put32(directory, 0); put32(directory, offset);
        directory += name;
    }
    uint32_t directoryOffset = uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    // Without Zip64 the entry counts wrap at 65536; readers walk the directory to its end.
    put16(out, 0); put16(out, 0); put16(out, kManyMembers & 0xFFFF); put16(out, kManyMembers & 0xFFFF);
    put32(out, uint32_t(directory.size())); put32(out, directoryOffset); put16(out, 0);
    return out;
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
