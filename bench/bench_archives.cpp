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

#include "bench/support/ZipArchives.h"
#include "files/FileData.h"
#include "files/ZipFileSystem.h"

namespace {

using benchsupport::kManyMembers;
using benchsupport::kMemberBytes;
using benchsupport::openQuietly;

benchsupport::ZipArchives& fixture() { return benchsupport::zipArchives(); }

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
