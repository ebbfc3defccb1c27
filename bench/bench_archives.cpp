// Reading ZIP members: a 64 MiB member deflated and stored, against unzip as a whole process
// and against read(2) of the same bytes from a plain file; opening a 100,000-member archive and
// reading every member once by name; whole processes extracting every member of 100,000-member
// archives (16-byte stored, 100-300-byte deflated members), zip-cat against unzip -p, whose
// targets are 1.5x and 1.3x of unzip's time. Deflated members of text-like and pixel-like bytes (64 MiB
// and 1 MiB) read as the source reads them (libdeflate first) and through zlib alone. Reading
// RAR members with libarchive in the calling process and in the helper program: a 100-member
// listing, a 1 KB member, a 64 MiB stored member and compressed members.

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

#include "bench/support/ChildProcess.h"
#include "bench/support/RarArchives.h"
#include "bench/support/ZipArchives.h"
#include "files/FileData.h"
#include "files/ZipFileSystem.h"
#include "files/internal/ArchiveFile.h"
#include "files/internal/RarKit.h"
#include "files/internal/ZipInflate.h"
#include "files/internal/ZipMember.h"
#include "files/rarhelper/InProcessRarKit.h"

namespace {

using benchsupport::kManyMembers;
using benchsupport::kMemberBytes;
using benchsupport::openQuietly;

benchsupport::ZipArchives& fixture() { return benchsupport::zipArchives(); }

// The archive is opened once before the loop, so an iteration times getFile alone: finding the
// member, reading it and, for the deflated archive, inflating it.
void readMember(benchmark::State& state, const std::string& archive) {
    std::unique_ptr<ZipFileSystem> zip = openQuietly(archive);
    for (auto _ : state) {
        // The caller owns what getFile returns. The unique_ptr frees it at the end of the
        // iteration, so releasing the 64 MiB is part of the measured time.
        std::unique_ptr<FileData> data(zip->getFile("member.bin"));
        if (!data || size_t(data->getLength()) != kMemberBytes) state.SkipWithError("member not read");
        benchmark::DoNotOptimize(data->getCurrentPtr());
    }
    // The rate counts uncompressed bytes, so the deflated, stored and plain-file figures share one
    // scale whatever the archive's size on disk.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMemberBytes));
}

void BM_ZipSourceDeflated64MiB(benchmark::State& state) { readMember(state, fixture().deflatedZip); }
void BM_ZipSourceStored64MiB(benchmark::State& state) { readMember(state, fixture().storedZip); }

// std::system starts a shell that starts unzip, so an iteration also pays for process start and
// for opening the archive, which readMember leaves out of its loop.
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
    // The path is fetched before the loop, which keeps any work done by the fixture out of the
    // measured time.
    const std::string& path = fixture().rawFile;
    for (auto _ : state) {
        FileData data(path.c_str());
        if (size_t(data.getLength()) != kMemberBytes) state.SkipWithError("file not read");
        benchmark::DoNotOptimize(data.getCurrentPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMemberBytes));
}

// Opening and destroying the ZipFileSystem both happen inside the loop. The entry count is
// compared with kManyMembers so that a directory read in part cannot pass as a fast open.
void BM_ZipOpen100kMembers(benchmark::State& state) {
    const std::string& archive = fixture().manyZip;
    for (auto _ : state) {
        std::unique_ptr<ZipFileSystem> zip = openQuietly(archive);
        if (zip->getEntries().size() != size_t(kManyMembers)) state.SkipWithError("directory not read");
    }
}

// One iteration is one open followed by a getFile for each name in manyNames, so the time reported
// is for the whole pass, not for one member.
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

// The archive is opened outside the loop, so the time is that of the lookups plus building each
// name with its added x. That suffix is what is meant to make a member's name miss.
void BM_ZipLookup100kAbsentNames(benchmark::State& state) {
    std::unique_ptr<ZipFileSystem> zip = openQuietly(fixture().manyZip);
    const std::vector<std::string>& names = fixture().manyNames;
    for (auto _ : state) {
        for (const std::string& name : names) benchmark::DoNotOptimize(zip->getFile(name + "x"));
    }
}

// 100,000 deflated members of 100 to 300 text-like bytes, beside the fixture's stored ones.
struct DeflatedManyArchive {
    std::string folder, path;

    DeflatedManyArchive() {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/bench-many-XXXXXX";
        folder = ::mkdtemp(pattern);
        path = folder + "/deflated-many.zip";
        std::vector<zipfixture::Member> members;
        // The fixed seed gives the same names, sizes and seeds on each run, so timings of
        // different runs are for the same members.
        unsigned state = 4711;
        for (int i = 0; i < kManyMembers; ++i) {
            state = state * 1103515245u + 12345u;
            char name[64];
            // A folder holds 1000 consecutive members: i = 12345 gives
            // Models/Set012/Part012345.obj.
            std::snprintf(name, sizeof name, "Models/Set%03d/Part%06d.obj", i / 1000, i);
            // The length comes from the upper half of the state, since the low bits of such a
            // generator repeat after short cycles. The remainder by 201 is 0 to 200, so lengths
            // run from 100 to 300: an upper half of 1000 leaves 196 and gives 296. The whole state
            // is passed on as well, and it takes a different value for each member.
            members.push_back(zipfixture::deflated(name, zipfixture::sampleText(100 + (state >> 16) % 201, state)));
        }
        benchsupport::writeFile(path, zipfixture::zipOf(std::move(members)));
    }
    ~DeflatedManyArchive() {
        std::error_code error;
        // The overload with an error code reports a failed removal through it instead of throwing,
        // which matters in a destructor that runs while the program exits.
        std::filesystem::remove_all(folder, error);
    }
    // A copy would name the same folder, and whichever object was destroyed first would remove it
    // from under the other.
    DeflatedManyArchive(const DeflatedManyArchive&) = delete;
    DeflatedManyArchive& operator=(const DeflatedManyArchive&) = delete;
};

// The archive is made on the first call and removed at normal program exit. The benchmarks call
// this while building their command, before extractAll enters its timed loop, so making 100,000
// members is not measured.
const std::string& deflatedManyZip() {
    static DeflatedManyArchive made;
    return made.path;
}

// One whole process per iteration, its standard output thrown away.
void extractAll(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state) {
        if (!benchsupport::runQuietly(command)) state.SkipWithError("the process failed");
    }
    // This counter kind multiplies the value by the iterations and divides by the elapsed time: 10
    // iterations in 5 seconds would show 100,000 * 10 / 5 = 200,000 members per second.
    state.counters["members/s"] = benchmark::Counter(double(kManyMembers), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ZipCatProcess100kStored(benchmark::State& state) { extractAll(state, {ZIP_CAT_PATH, fixture().manyZip}); }
void BM_UnzipProcess100kStored(benchmark::State& state) { extractAll(state, {"unzip", "-p", fixture().manyZip}); }
void BM_ZipCatProcess100kDeflated(benchmark::State& state) { extractAll(state, {ZIP_CAT_PATH, deflatedManyZip()}); }
void BM_UnzipProcess100kDeflated(benchmark::State& state) {
    extractAll(state, {"unzip", "-p", deflatedManyZip()});
}

// Photo-like RGB rows: gradients with two bits of noise, which deflate takes to about 1.4:1.
std::string pixelBytes(size_t size) {
    std::string pixels(size, '\0');
    unsigned state = 977;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // The bytes are taken as rows of 4096 RGB pixels, 12,288 bytes each. Byte 100 is x = 33, y
        // = 0, channel 1; byte 12,290 is x = 0, y = 1, channel 2.
        const size_t x = (i / 3) % 4096, y = i / (3 * 4096), channel = i % 3;
        // Byte 100 becomes 33 / 16 + 0 + 40 plus noise of 0 to 3, so 42 to 45. In 64 MiB the sum
        // can reach 255 + 227 + 80 + 3 = 565, and the mask wraps it to one byte, which puts sharp
        // edges into the gradients.
        pixels[i] = char((x / 16 + y / 24 + channel * 40 + ((state >> 16) & 3)) & 0xFF);
    }
    // The bytes are made in order from a fixed seed, so a shorter result is the beginning of a
    // longer one: the 1 MiB picture equals the first 1 MiB of the 64 MiB one.
    return pixels;
}

// One archive per content and size, each holding member.bin deflated by zip.
struct InflateArchives {
    std::string folder;
    std::string text64, pixels64, text1, pixels1;

    // All four archives are made together, so the first benchmark to use any of them waits for
    // all, even when a filter selects just one. folder has to be set first because make builds its
    // paths from it.
    InflateArchives() {
        char pattern[] = "/tmp/bench-inflate-XXXXXX";
        folder = ::mkdtemp(pattern);
        text64 = make("text64", benchsupport::sampleBytes(kMemberBytes));
        pixels64 = make("pixels64", pixelBytes(kMemberBytes));
        text1 = make("text1", benchsupport::sampleBytes(1u << 20));
        pixels1 = make("pixels1", pixelBytes(1u << 20));
    }
    ~InflateArchives() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    InflateArchives(const InflateArchives&) = delete;
    InflateArchives& operator=(const InflateArchives&) = delete;

private:
    // Each archive gets a subfolder of its own, so that every member can be called member.bin.
    // Changing into that folder before running zip keeps the folder's path out of the stored name.
    // The raw file stays beside the archive until the destructor removes the whole folder.
    std::string make(const std::string& name, const std::string& bytes) {
        const std::string sub = folder + "/" + name;
        std::filesystem::create_directory(sub);
        benchsupport::writeFile(sub + "/member.bin", bytes);
        if (std::system(("cd '" + sub + "' && zip -q member.zip member.bin").c_str()) != 0)
            std::fprintf(stderr, "zip failed\n");
        // The path is returned even when zip failed; readWith then reports an archive without
        // entries.
        return sub + "/member.zip";
    }
};

InflateArchives& inflateArchives() {
    static InflateArchives made;
    return made;
}

// The member read as getFile reads it (the archive opened anew), with the given inflater.
void readWith(benchmark::State& state, const std::string& archive, ZipInflater inflater) {
    // This first opening serves only to get the member's header. The loop below opens the file
    // again through ArchiveFile but does not read the directory again.
    std::unique_ptr<ZipFileSystem> zip = openQuietly(archive);
    // front() on an empty vector is undefined, so this check has to come before the header is
    // taken, and the return keeps the loop from running.
    if (zip->getEntries().empty()) {
        state.SkipWithError("archive not made");
        return;
    }
    // The header is copied, so the loop does not depend on the entry inside zip.
    const ZipCentralHeader header = zip->getEntries().front().header;
    for (auto _ : state) {
        ArchiveFile file(archive);
        std::unique_ptr<FileData> data(readZipMember(file, header, inflater));
        if (!data || uint32_t(data->getLength()) != header.uncompressedSize) state.SkipWithError("member not read");
        benchmark::DoNotOptimize(data->getCurrentPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(header.uncompressedSize));
}

void BM_ZipMemberText64MiB(benchmark::State& state) { readWith(state, inflateArchives().text64, inflateZipMember); }
// It reads the same archive with the same header as the benchmark above, so the difference between
// the two figures comes from the inflater passed in.
void BM_ZipMemberText64MiBZlibPath(benchmark::State& state) {
    readWith(state, inflateArchives().text64, inflateZipMemberWithZlib);
}
void BM_ZipMemberPixels64MiB(benchmark::State& state) {
    readWith(state, inflateArchives().pixels64, inflateZipMember);
}
void BM_ZipMemberPixels64MiBZlibPath(benchmark::State& state) {
    readWith(state, inflateArchives().pixels64, inflateZipMemberWithZlib);
}
void BM_ZipMemberText1MiB(benchmark::State& state) { readWith(state, inflateArchives().text1, inflateZipMember); }
void BM_ZipMemberText1MiBZlibPath(benchmark::State& state) {
    readWith(state, inflateArchives().text1, inflateZipMemberWithZlib);
}
void BM_ZipMemberPixels1MiB(benchmark::State& state) { readWith(state, inflateArchives().pixels1, inflateZipMember); }
void BM_ZipMemberPixels1MiBZlibPath(benchmark::State& state) {
    readWith(state, inflateArchives().pixels1, inflateZipMemberWithZlib);
}

} // namespace

BENCHMARK(BM_ZipMemberText64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipMemberText64MiBZlibPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipMemberPixels64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipMemberPixels64MiBZlibPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipMemberText1MiB)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ZipMemberText1MiBZlibPath)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ZipMemberPixels1MiB)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ZipMemberPixels1MiBZlibPath)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ZipSourceDeflated64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is needed here because unzip's work is done in a child process, whose processor time
// is not counted as the benchmark's own.
BENCHMARK(BM_UnzipProcessDeflated64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipSourceStored64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipProcessStored64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFileRead64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipOpen100kMembers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipOpen100kMembersAndReadEach)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipLookup100kAbsentNames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipCatProcess100kStored)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipProcess100kStored)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipCatProcess100kDeflated)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipProcess100kDeflated)->Unit(benchmark::kMillisecond)->UseRealTime();

// RAR: the kit in the calling process (libarchive in-process, as before the helper) against
// the kit as it ships (libarchive in the helper program, the reply over a pipe).
namespace rarbench {

using ListFunction = int (*)(const char*, RarListItem**);
using ExtractFunction = int (*)(unsigned char**, uint32_t*, const char*, const char*);

// Supplies extractFile's fifth argument, so that the shipped kit fits ExtractFunction and runs
// through the same loop as the in-process one.
int extractShipped(unsigned char** buffer, uint32_t* size, const char* member, const char* archive) {
    return extractFile(buffer, size, member, archive, "");
}

// An iteration covers making the list and freeing it. Both kits' lists are released by the same
// freeArchiveList, and the return value is compared with the expected member count.
void list(benchmark::State& state, ListFunction listFunction) {
    const std::string& archive = benchsupport::rarArchives().listed;
    for (auto _ : state) {
        RarListItem* head = nullptr;
        if (listFunction(archive.c_str(), &head) != benchsupport::kRarListedMembers) state.SkipWithError("not listed");
        freeArchiveList(head);
    }
}

void extract(benchmark::State& state, ExtractFunction extractFunction, const std::string& archive,
             const char* member, size_t bytes) {
    for (auto _ : state) {
        // Both results start afresh in each iteration, so a size or pointer left by the previous
        // pass cannot be taken for this one's.
        unsigned char* buffer = nullptr;
        uint32_t size = 0;
        // A return of 0 counts as failure, and the size has to match exactly, so a member cut
        // short is reported instead of being timed as a quick success.
        if (extractFunction(&buffer, &size, member, archive.c_str()) == 0 || size != bytes) state.SkipWithError("not extracted");
        benchmark::DoNotOptimize(buffer);
        // The buffer belongs to the caller and is released with free, whichever kit filled it; the
        // release is inside the measured time.
        std::free(buffer);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The 1 KB member is the last of the 100, so the pass reads every header before it.
void small(benchmark::State& state, ExtractFunction extractFunction) {
    extract(state, extractFunction, benchsupport::rarArchives().listed, "textures/tile99.tga",
            benchsupport::kRarSmallMemberBytes);
}

void stored(benchmark::State& state, ExtractFunction extractFunction) {
    extract(state, extractFunction, benchsupport::rarArchives().large, "member.bin", benchsupport::kMemberBytes);
}

// The corpus's largest compressed members: RAR 2.9 with filters (204 KB), RAR5 (45 KB).
struct CompressedMember {
    const char* archive;
    const char* member;
    size_t bytes;
};
// The benchmark's argument is the index into this table, and the last column is the unpacked size
// that extract checks. A new row is measured only once a matching Arg is added to both compressed
// registrations below, and an Arg without a row would read past the end.
const CompressedMember kCompressed[] = {
    {"rar/libarchive/rar4/ok/test_read_format_rar_filter.rar", "bsdcat.exe", 204288},
    {"rar/sharpcompress/ok/Rar5.rar", "exe/test.exe", 45056},
};

void compressed(benchmark::State& state, ExtractFunction extractFunction) {
    const CompressedMember& member = kCompressed[state.range(0)];
    const std::string archive = std::string(SHADOWKIT_BENCH_CORPUS_DIR) + "/" + member.archive;
    // The corpus lies outside the benchmark's own fixtures and may be absent. Returning here marks
    // this benchmark as skipped with an error and leaves the others to run.
    if (!std::filesystem::exists(archive)) {
        state.SkipWithError("shared corpus absent");
        return;
    }
    extract(state, extractFunction, archive, member.member, member.bytes);
}

void BM_RarListing100InProcess(benchmark::State& state) { list(state, listArchiveInProcess); }
void BM_RarListing100Helper(benchmark::State& state) { list(state, listArchive); }
void BM_RarExtract1KBInProcess(benchmark::State& state) { small(state, extractFileInProcess); }
void BM_RarExtract1KBHelper(benchmark::State& state) { small(state, extractShipped); }
void BM_RarExtractStored64MiBInProcess(benchmark::State& state) { stored(state, extractFileInProcess); }
void BM_RarExtractStored64MiBHelper(benchmark::State& state) { stored(state, extractShipped); }
void BM_RarExtractCompressedInProcess(benchmark::State& state) { compressed(state, extractFileInProcess); }
void BM_RarExtractCompressedHelper(benchmark::State& state) { compressed(state, extractShipped); }

} // namespace rarbench

BENCHMARK(rarbench::BM_RarListing100InProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
// The helper does its work in another process, so only real time lets its figure stand beside the
// in-process one.
BENCHMARK(rarbench::BM_RarListing100Helper)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rarbench::BM_RarExtract1KBInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rarbench::BM_RarExtract1KBHelper)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rarbench::BM_RarExtractStored64MiBInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rarbench::BM_RarExtractStored64MiBHelper)->Unit(benchmark::kMillisecond)->UseRealTime();
// Arg(0) picks the 204,288-byte RAR 2.9 member and Arg(1) the 45,056-byte RAR5 one; the helper's
// registration takes the same arguments so that the results pair up.
BENCHMARK(rarbench::BM_RarExtractCompressedInProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rarbench::BM_RarExtractCompressedHelper)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
