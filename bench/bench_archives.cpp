// Reading ZIP members: a 64 MiB member deflated and stored, against unzip as a whole process
// and against read(2) of the same bytes from a plain file; opening a 100,000-member archive and
// reading every member once by name.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "files/FileData.h"
#include "files/ZipFileSystem.h"

namespace {

constexpr size_t kMemberBytes = 64u << 20;
constexpr int kManyMembers = 100000;

void put16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}
void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool good = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && good;
}

// Text-like bytes that deflate about 3:1, as texture and model files often do.
std::string sampleBytes(size_t size) {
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

// 100,000 stored members of 16 bytes in nested folders, written directly.
std::string manyMemberArchive(std::vector<std::string>& names) {
    std::string out, directory;
    for (int i = 0; i < kManyMembers; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Textures/Set%03d/Image%06d.tga", i / 1000, i);
        names.push_back(name);
        std::string data(16, char('a' + i % 26));
        uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034b50);
        put16(out, 20); put16(out, 0); put16(out, 0); put16(out, 0); put16(out, 0);
        put32(out, 0); put32(out, 16); put32(out, 16);
        put16(out, uint32_t(std::strlen(name))); put16(out, 0);
        out += name;
        out += data;
        put32(directory, 0x02014b50);
        put16(directory, 20); put16(directory, 20); put16(directory, 0); put16(directory, 0);
        put16(directory, 0); put16(directory, 0);
        put32(directory, 0); put32(directory, 16); put32(directory, 16);
        put16(directory, uint32_t(std::strlen(name))); put16(directory, 0); put16(directory, 0);
        put16(directory, 0); put16(directory, 0); put32(directory, 0); put32(directory, offset);
        directory += name;
    }
    uint32_t directoryOffset = uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0); put16(out, 0); put16(out, 0xFFFF); put16(out, 0xFFFF);
    put32(out, uint32_t(directory.size())); put32(out, directoryOffset); put16(out, 0);
    return out;
}

// The archives, made once for the whole run and removed at exit.
struct Fixture {
    std::string folder;
    std::string rawFile, deflatedZip, storedZip, manyZip;
    std::vector<std::string> manyNames;

    Fixture() {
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
    ~Fixture() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

// Keeps the source's "Added zip source" line out of the benchmark's report.
std::unique_ptr<ZipFileSystem> openQuietly(const std::string& path) {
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

void readMember(benchmark::State& state, const std::string& archive) {
    std::unique_ptr<ZipFileSystem> zip = openQuietly(archive);
    for (auto _ : state) {
        std::unique_ptr<FileData> data(zip->getFile("member.bin"));
        if (!data || size_t(data->getLength()) != kMemberBytes) state.SkipWithError("member not read");
        benchmark::DoNotOptimize(data->getCurrentPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMemberBytes));
}

void BM_ZipSourceDeflated64MiB(benchmark::State& state) { readMember(state, fixture().deflatedZip); }
void BM_ZipSourceStored64MiB(benchmark::State& state) { readMember(state, fixture().storedZip); }

void unzipProcess(benchmark::State& state, const std::string& archive) {
    fixture();
    std::string command = "unzip -p '" + archive + "' member.bin > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMemberBytes));
}

void BM_UnzipProcessDeflated64MiB(benchmark::State& state) { unzipProcess(state, fixture().deflatedZip); }
void BM_UnzipProcessStored64MiB(benchmark::State& state) { unzipProcess(state, fixture().storedZip); }

// The floor: the same bytes from a plain file, one allocation and read(2).
void BM_PlainFileRead64MiB(benchmark::State& state) {
    const std::string& path = fixture().rawFile;
    for (auto _ : state) {
        FileData data(path.c_str());
        if (size_t(data.getLength()) != kMemberBytes) state.SkipWithError("file not read");
        benchmark::DoNotOptimize(data.getCurrentPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMemberBytes));
}

void BM_ZipOpen100kMembers(benchmark::State& state) {
    const std::string& archive = fixture().manyZip;
    for (auto _ : state) {
        std::unique_ptr<ZipFileSystem> zip = openQuietly(archive);
        if (zip->getEntries().size() != size_t(kManyMembers)) state.SkipWithError("directory not read");
    }
}

void BM_ZipOpen100kMembersAndReadEach(benchmark::State& state) {
    const std::vector<std::string>& names = fixture().manyNames;
    const std::string& archive = fixture().manyZip;
    for (auto _ : state) {
        std::unique_ptr<ZipFileSystem> zip = openQuietly(archive);
        for (const std::string& name : names) {
            std::unique_ptr<FileData> data(zip->getFile(name));
            if (!data) state.SkipWithError("member missing");
        }
    }
}

void BM_ZipLookup100kAbsentNames(benchmark::State& state) {
    std::unique_ptr<ZipFileSystem> zip = openQuietly(fixture().manyZip);
    const std::vector<std::string>& names = fixture().manyNames;
    for (auto _ : state) {
        for (const std::string& name : names) benchmark::DoNotOptimize(zip->getFile(name + "x"));
    }
}

} // namespace

BENCHMARK(BM_ZipSourceDeflated64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipProcessDeflated64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipSourceStored64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipProcessStored64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFileRead64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipOpen100kMembers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipOpen100kMembersAndReadEach)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipLookup100kAbsentNames)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
