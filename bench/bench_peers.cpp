// The loaders and the ZIP source against the libraries people would use instead, on the same
// bytes in the same run: every contender of every case is one benchmark, repetitions are
// interleaved at random (--benchmark_enable_random_interleaving) and the medians compared.
// After the timings each contender runs once more in a forked child that reports the resident
// memory it added. Prints one table: throughput, peer, ratio ours/peer, target, memory.
//
// The whole-process ZIP cases run zip-cat (bench/support/zip_cat.cpp). For profiling one
// decoder on its own (texdump, callgrind):
//   bench_peers --write-inputs DIR         the image cases' files, as they are made here

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/support/BmpTgaImages.h"
#include "bench/support/ByteFiles.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/CodecImages.h"
#include "bench/support/DdsImages.h"
#include "bench/support/PeakMemory.h"
#include "bench/support/PeerDecoders.h"
#include "bench/support/ZipArchives.h"
#include "files/FileData.h"
#include "files/ZipFileSystem.h"
#include "loaders/BmpLoader.h"
#include "loaders/BmpWriter.h"
#include "loaders/DdsLoader.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "loaders/TgaLoader.h"
#include "mesh/Torus.h"
#include "texture/Texture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
// stb_image is built here, with this build's flags; the toolkit itself never uses it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using benchsupport::Bytes;

// Measures how fast the image loaders, the ZIP reader and the torus builder work beside other
// decoders and plain copies. makeCases describes the cases, registerBenchmarks turns each
// contender into a benchmark, and MedianCollector gathers the times under the name that
// benchmarkName builds. The same name links those times to the figures from measureMemory when
// printTable joins them. Inputs made here live in function-local statics, so timed runs share them
// and forked children inherit them. The timings must come first, because measureMemory takes only
// contenders that have a time.
constexpr int kImageSize = 4096;
constexpr int kTorusSize = 1000;
constexpr double kMiB = 1024.0 * 1024.0;

struct Contender {
    std::string name;
    double target = 0;    // the ratio ours/this peer must reach; 0 when none is set
    bool process = false; // a whole process: its memory is the child's own peak
    // Does the work once. False marks the benchmark as failed, and that run's time is then not
    // recorded.
    std::function<bool()> run;
};

struct PeerCase {
    std::string name;
    std::string unit;     // of throughput: work per second
    // Divided by the seconds per run it gives the throughput, so it must be counted in the unit
    // named above.
    double work = 0;      // units of work per run
    // Zero leaves the output and scratch columns of the table empty.
    double outputMiB = 0; // the decoded image (or member) that must be held
    std::string note;
    std::function<void()> prepare;       // makes the inputs, outside the timing
    std::vector<Contender> contenders;   // ours first
};

// ---- inputs, made once on first use ---------------------------------------------------------

const Bytes& bmpTgaPicture() {
    // Being static, the bytes keep one address until the program ends; loaderFile relies on that
    // for the files built from them.
    static const Bytes rgb = benchsupport::bmpTgaPicture(kImageSize);
    return rgb;
}
const Bytes& bmp24File() {
    static const Bytes file = encodeBmp(kImageSize, kImageSize, bmpTgaPicture().data());
    return file;
}
const Bytes& bmpRle8File() {
    static const Bytes file = benchsupport::rle8Bmp(kImageSize);
    return file;
}
const Bytes& bmpPalettedFile() {
    static const Bytes file = benchsupport::palettedBmp(kImageSize);
    return file;
}
const Bytes& tgaRawFile() {
    static const Bytes file = benchsupport::rawTga(kImageSize, bmpTgaPicture());
    return file;
}
const Bytes& tgaRleFile() {
    static const Bytes file = benchsupport::rleTga(kImageSize, bmpTgaPicture());
    return file;
}

// The loader's own copy of a file's bytes, as findFile hands it over.
FileData* loaderFile(const Bytes& bytes) {
    // Keyed by the address of the bytes, not their content. Callers must pass bytes that live as
    // long as the program: a temporary's address could be reused later and would then find the
    // wrong file.
    static std::map<const Bytes*, std::unique_ptr<FileData>> files;
    std::unique_ptr<FileData>& file = files[&bytes];
    if (!file) file = benchsupport::fileOf(bytes);
    return file.get();
}

FileData* ddsFile() {
    static const std::unique_ptr<FileData> file = benchsupport::makeDxt1ChainFile();
    return file.get();
}

// Finds where the compressed bytes of the archive's first entry start, so that inflateRawMember
// can be given the raw data without going through ZipFileSystem. The sizes come from the central
// header, the position from the local one. It is worked out once, and the result is kept.
const benchsupport::RawMember& deflatedMember() {
    static const benchsupport::RawMember member = [] {
        benchsupport::RawMember found;
        found.archive = benchsupport::zipArchives().deflatedZip;
        std::unique_ptr<ZipFileSystem> zip = benchsupport::openQuietly(found.archive);
        if (zip->getEntries().empty()) return found; // the peer then fails, and says so
        const ZipCentralHeader& header = zip->getEntries().front().header;
        // Room for the fixed part of a local header, which is followed by the name and the extra
        // field, both of variable length.
        uint8_t local[30] = {};
        FILE* archive = std::fopen(found.archive.c_str(), "rb");
        if (archive && std::fseek(archive, long(header.localHeaderOffset), SEEK_SET) == 0 &&
            std::fread(local, 1, sizeof local, archive) == sizeof local) {
            // Both lengths are little-endian 16-bit values. They are read from the local header
            // because its extra field may differ in length from the central directory's copy.
            const uint32_t nameLength = local[26] | local[27] << 8, extraLength = local[28] | local[29] << 8;
            // With the header at offset 0, a 10-character name and no extra field, the data starts
            // at 0 + 30 + 10 + 0 = 40.
            found.dataOffset = off_t(header.localHeaderOffset) + 30 + nameLength + extraLength;
            found.compressedBytes = header.compressedSize;
            found.uncompressedBytes = header.uncompressedSize;
        }
        if (archive) std::fclose(archive);
        return found;
    }();
    return member;
}

// Keeps one open archive per path, so readMember can time the read without the cost of opening.
// The map owns the archive, and the returned reference stays valid as more paths are added.
ZipFileSystem& openZip(const std::string& path) {
    static std::map<std::string, std::unique_ptr<ZipFileSystem>> open;
    std::unique_ptr<ZipFileSystem>& zip = open[path];
    if (!zip) zip = benchsupport::openQuietly(path);
    return *zip;
}

// ---- our side ------------------------------------------------------------------------------

template <class Loader> bool loadImage(const Bytes& bytes) {
    static Loader loader;
    FileData* file = loaderFile(bytes);
    // The same file object serves every run, and the previous load may have moved its position, so
    // it is put back to the start.
    file->seek(0);
    std::unique_ptr<Texture> image(loader.load(file));
    // A failed load may give no texture, so the pointer is tested before its data is handed to the
    // optimizer barrier.
    benchmark::DoNotOptimize(image ? image->getData() : nullptr);
    return image && image->getData();
}

bool loadDds() {
    static DdsLoader loader;
    FileData* file = ddsFile();
    file->seek(0);
    std::unique_ptr<Texture> image(loader.load(file));
    benchmark::DoNotOptimize(image ? image->getData() : nullptr);
    return image && image->getData();
}

// The yardstick for the DDS loader: one allocation and one copy of the whole mip chain, skipping
// the header. The buffer is allocated and freed in each run, so those costs count as well.
bool copyDdsBlocks() {
    const size_t bytes = benchsupport::ddsChainBytes();
    benchsupport::HeapBytes copy(static_cast<uint8_t*>(std::malloc(bytes)));
    if (!copy) return false;
    std::memcpy(copy.get(), ddsFile()->getPtr(benchsupport::kDdsHeaderBytes), bytes);
    // Letting the pointer escape and then clobbering memory makes the compiler treat the copied
    // bytes as used; otherwise it could drop the memcpy.
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
    return true;
}

bool readMember(const std::string& archive) {
    std::unique_ptr<FileData> data(openZip(archive).getFile("member.bin"));
    benchmark::DoNotOptimize(data ? data->getCurrentPtr() : nullptr);
    // A member of the wrong length counts as a failure, so a short read cannot pass as a fast one.
    return data && size_t(data->getLength()) == benchsupport::kMemberBytes;
}

// Opens the archive afresh in each run, unlike readMember, so opening is part of the measured
// time. The first name that yields no data ends the run as failed.
bool openAndLookUpEvery(const std::string& archive, const std::vector<std::string>& names) {
    std::unique_ptr<ZipFileSystem> zip = benchsupport::openQuietly(archive);
    for (const std::string& name : names) {
        std::unique_ptr<FileData> data(zip->getFile(name));
        if (!data) return false;
    }
    return true;
}

// Declared ahead because makeCases uses it, while its body needs the two variables defined after
// the cases.
bool runProcess(const std::vector<std::string>& argv);

bool buildTorus() {
    Torus torus(0.6f, 1.5f, kTorusSize, kTorusSize);
    // The constructor does the work being timed; passing the edges on keeps the result from being
    // discarded.
    benchmark::DoNotOptimize(torus.getEdges());
    return true;
}

// ---- the cases -----------------------------------------------------------------------------

Contender ours(std::function<bool()> run) { return {"ours", 0, false, std::move(run)}; }

std::vector<PeerCase> makeCases() {
    // 4096 x 4096 pixels are 16.78 Mpx. The decoded image takes 48 MiB as RGB and 64 MiB as RGBA.
    const double megapixels = double(kImageSize) * kImageSize / 1e6;
    const double rgbMiB = double(kImageSize) * kImageSize * 3 / kMiB;
    const double rgbaMiB = double(kImageSize) * kImageSize * 4 / kMiB;
    std::vector<PeerCase> cases;
    // Builds one image case. The prepare function should create every file its contenders read,
    // since anything first made inside a run would be timed with it.
    auto image = [&](std::string name, double outputMiB, std::function<void()> prepare, std::function<bool()> mine,
                     std::vector<Contender> peers, std::string note = "") {
        PeerCase added{std::move(name), "Mpx/s", megapixels, outputMiB, std::move(note), std::move(prepare), {}};
        // Ours goes in before the peers because printTable takes the front contender as the one to
        // compare against the rest.
        added.contenders.push_back(ours(std::move(mine)));
        for (Contender& peer : peers) added.contenders.push_back(std::move(peer));
        cases.push_back(std::move(added));
    };
    using namespace benchsupport;

    // The number after a peer's name is the least acceptable ratio: 2.0 asks for twice stb_image's
    // throughput, 0.95 for at least 95 percent of TurboJPEG's.
    image("JPEG 4096^2 colour", rgbMiB, [] { jpegColourFile(); }, [] { return loadImage<JpegLoader>(jpegColourFile()); },
          {{"stb_image", 2.0, false, [] { return stbDecode(jpegColourFile(), 3); }},
           {"TurboJPEG", 0.95, false, [] { return turboJpegDecode(jpegColourFile(), TJPF_RGB); }}});
    image("JPEG 4096^2 grey", rgbMiB, [] { jpegGreyFile(); }, [] { return loadImage<JpegLoader>(jpegGreyFile()); },
          {{"stb_image", 2.0, false, [] { return stbDecode(jpegGreyFile(), 3); }},
           {"TurboJPEG", 0.95, false, [] { return turboJpegDecode(jpegGreyFile(), TJPF_RGB); }}},
          "all to RGB, as the loader");
    image("PNG 4096^2 RGB", rgbMiB, [] { pngRgbFile(); }, [] { return loadImage<PngLoader>(pngRgbFile()); },
          {{"stb_image", 1.0, false, [] { return stbDecode(pngRgbFile(), 3); }},
           {"libpng simplified", 0.95, false, [] { return libpngSimplifiedDecode(pngRgbFile(), PNG_FORMAT_RGB); }}});
    image("PNG 4096^2 RGBA", rgbaMiB, [] { pngRgbaFile(); }, [] { return loadImage<PngLoader>(pngRgbaFile()); },
          {{"stb_image", 1.0, false, [] { return stbDecode(pngRgbaFile(), 4); }},
           {"libpng simplified", 0.95, false, [] { return libpngSimplifiedDecode(pngRgbaFile(), PNG_FORMAT_RGBA); }}});
    image("PNG 4096^2 palette", rgbMiB, [] { pngPaletteFile(); }, [] { return loadImage<PngLoader>(pngPaletteFile()); },
          {{"stb_image", 1.0, false, [] { return stbDecode(pngPaletteFile(), 3); }},
           {"libpng simplified", 0.95, false, [] { return libpngSimplifiedDecode(pngPaletteFile(), PNG_FORMAT_RGB); }}});
    image("BMP 4096^2 24-bit", rgbMiB, [] { bmp24File(); }, [] { return loadImage<BmpLoader>(bmp24File()); },
          {{"stb_image", 1.0, false, [] { return stbDecode(bmp24File(), 3); }}});
    // The two contenders read different files here, so prepare makes both.
    image("BMP 4096^2 RLE8", rgbMiB, [] { bmpRle8File(); bmpPalettedFile(); }, [] { return loadImage<BmpLoader>(bmpRle8File()); },
          {{"stb_image*", 1.0, false, [] { return stbDecode(bmpPalettedFile(), 3); }}},
          "*stb_image reads no RLE: its figure is for the same pixels as a plain 8-bit BMP");
    image("TGA 4096^2 24-bit raw", rgbMiB, [] { tgaRawFile(); }, [] { return loadImage<TgaLoader>(tgaRawFile()); },
          {{"stb_image", 1.0, false, [] { return stbDecode(tgaRawFile(), 3); }}});
    image("TGA 4096^2 24-bit RLE", rgbMiB, [] { tgaRleFile(); }, [] { return loadImage<TgaLoader>(tgaRleFile()); },
          {{"stb_image", 1.0, false, [] { return stbDecode(tgaRleFile(), 3); }}});

    const double chainMiB = double(ddsChainBytes()) / kMiB;
    // The chain's size serves both as the work and as the output, since the blocks are held in
    // memory without being expanded.
    cases.push_back({"DDS DXT1 4096^2 + mips", "MiB/s", chainMiB, chainMiB, "", [] { ddsFile(); },
                     {ours(loadDds), {"memcpy", 0.8, false, copyDdsBlocks}}});

    const double memberMiB = double(kMemberBytes) / kMiB;
    // Opening both archives and locating the raw member here keeps those steps out of the
    // in-process timings.
    auto archives = [] { zipArchives(); deflatedMember(); openZip(zipArchives().deflatedZip);
                         openZip(zipArchives().storedZip); };
    // Written out in full instead of through ours(), which would set the process flag to false and
    // make the memory report measure the launching child.
    cases.push_back({"ZIP 64 MiB deflated, process", "MiB/s", memberMiB, memberMiB,
                     "whole processes: zip-cat vs unzip -p, output to /dev/null", archives,
                     {{"ours", 0, true, [] { return runProcess({ZIP_CAT_PATH, zipArchives().deflatedZip, "member.bin"}); }},
                      {"unzip -p", 1.0, true, [] { return runProcess({"unzip", "-p", zipArchives().deflatedZip, "member.bin"}); }}}});
    // A target of 0 means the ratio is printed but not judged.
    cases.push_back({"ZIP 64 MiB deflated, in process", "MiB/s", memberMiB, memberMiB,
                     "zlib: one pread and one inflate call into the whole buffer", archives,
                     {ours([] { return readMember(zipArchives().deflatedZip); }),
                      {"zlib inflate", 0, false, [] { return inflateRawMember(deflatedMember()); }}}});
    cases.push_back({"ZIP 64 MiB stored", "MiB/s", memberMiB, memberMiB, "read(2): the same bytes as a plain file",
                     archives,
                     {ours([] { return readMember(zipArchives().storedZip); }),
                      {"read(2)", 0.8, false, [] { return readWholeFile(zipArchives().rawFile, kMemberBytes); }}}});
    // The work is counted in thousands of names, so 100,000 members read in 0.5 s show as 200
    // knames/s.
    cases.push_back({"ZIP 100k members: open + look up all", "knames/s", kManyMembers / 1e3, 0,
                     "every name looked up and read (16 bytes each); no peer in process", [] { zipArchives(); },
                     {ours([] { return openAndLookUpEvery(zipArchives().manyZip, zipArchives().manyNames); })}});
    cases.push_back({"ZIP 100k members: extract all, process", "knames/s", kManyMembers / 1e3, 0,
                     "zip-cat (lookup by name) vs unzip -p of all members", [] { zipArchives(); },
                     {{"ours", 0, true, [] { return runProcess({ZIP_CAT_PATH, zipArchives().manyZip}); }},
                      {"unzip -p", 0, true, [] { return runProcess({"unzip", "-p", zipArchives().manyZip}); }}}});
    // Two triangles per grid cell: 2 x 1000 x 1000 / 1e6 = 2 Mfaces per run.
    cases.push_back({"Torus 1000 x 1000", "Mfaces/s", 2.0 * kTorusSize * kTorusSize / 1e6, 0,
                     "vertices, frames, faces, normals, adjacency; no peer", [] {}, {ours(buildTorus)}});
    return cases;
}

std::vector<PeerCase>& peerCases() {
    // The registered benchmarks keep pointers into this vector and its contender lists, so neither
    // may grow or shrink once registerBenchmarks has run.
    static std::vector<PeerCase> cases = makeCases();
    return cases;
}

// Set in the memory report's children: processes are then started through /usr/bin/time,
// whose own fresh child reports the program's peak (a child spawned from this large process
// would report this process's peak as its own).
bool measureProcesses = false;
// Peak of the process last started by runProcess while measuring, in KiB; -1 when no figure could
// be read.
long lastChildPeakKiB = -1;

// Starts the program directly while timing, so no wrapper adds to the measured time. While
// measuring memory it goes through the time command and leaves the peak in lastChildPeakKiB. The
// return value reports success in both modes.
bool runProcess(const std::vector<std::string>& argv) {
    if (!measureProcesses) return benchsupport::runQuietly(argv);
    // mkstemp replaces the X characters in place, so this has to be a writable array. Only the
    // name is needed afterwards, and the descriptor is closed at once.
    char report[] = "/tmp/bench-peers-peak-XXXXXX";
    const int descriptor = ::mkstemp(report);
    if (descriptor < 0) return false;
    ::close(descriptor);
    // %M is the maximum resident size in KiB, and -o sends it to the report file, apart from
    // anything the program prints.
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
    timed.insert(timed.end(), argv.begin(), argv.end());
    const bool succeeded = benchsupport::runQuietly(timed);
    FILE* file = std::fopen(report, "r");
    // A report that is missing or does not begin with a number gives -1, so an older figure is
    // never taken for this process.
    if (file == nullptr || std::fscanf(file, "%ld", &lastChildPeakKiB) != 1) lastChildPeakKiB = -1;
    if (file) std::fclose(file);
    ::unlink(report);
    return succeeded;
}

// ---- timing, memory and the table ------------------------------------------------------------

std::string benchmarkName(const PeerCase& peerCase, const Contender& contender) {
    // This text is the key shared by the timings and the memory figures, so every pair of case and
    // contender must give a different one.
    return peerCase.name + " | " + contender.name;
}

void registerBenchmarks() {
    for (PeerCase& peerCase : peerCases())
        for (Contender& contender : peerCase.contenders) {
            // Pointers are captured by value because the callbacks run only after these loops have
            // ended; the elements themselves stay in the static vector.
            PeerCase* owner = &peerCase;
            Contender* who = &contender;
            benchmark::RegisterBenchmark(benchmarkName(peerCase, contender).c_str(), [owner, who](benchmark::State& state) {
                // The library may enter this callback many times, for trial iteration counts and
                // repetitions. Preparation stands before the loop, where the clock is not yet
                // running.
                owner->prepare();
                for (auto _ : state)
                    if (!who->run()) {
                        // SkipWithError does not leave the loop by itself, hence the break.
                        state.SkipWithError("the contender failed");
                        break;
                    }
            })->Unit(benchmark::kMillisecond)->UseRealTime();
        }
}

// Keeps the medians of the repetitions (or the single run when there are none) and prints a
// dot per report on the standard error stream, to show progress.
class MedianCollector : public benchmark::BenchmarkReporter {
public:
    std::map<std::string, double> seconds; // per benchmark name
    // Every successful single time in seconds, from which spread works out the noise.
    std::map<std::string, std::vector<double>> repetitions;

    // Returning false here would make the library run no benchmarks.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The function name is the registered name without suffixes such as /real_time, so it
            // matches what benchmarkName returns.
            const std::string name = run.run_name.function_name;
            if (run.error_occurred) {
                failed[name] = true;
                continue;
            }
            // The adjusted time is per iteration in the run's own unit, and the multiplier is the
            // number of such units in a second: 250 ms / 1000 = 0.25 s.
            const double time = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                // The other aggregates, such as mean and standard deviation, are passed over.
                if (run.aggregate_name == "median") seconds[name] = time, medians[name] = true;
            } else {
                repetitions[name].push_back(time);
                // A single time stands in until a median arrives; after that, single runs no
                // longer overwrite it.
                if (!medians.count(name)) seconds[name] = time;
            }
        }
        std::fputc('.', stderr);
    }
    bool hasFailed(const std::string& name) const { return failed.count(name) != 0; }

    // Half the interquartile range of the repetitions, in percent of their median: the noise.
    std::string spread(const std::string& name) const {
        auto found = repetitions.find(name);
        // With fewer than four repetitions the quartiles would mean little, so a dash is shown.
        if (found == repetitions.end() || found->second.size() < 4) return "-";
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        // Quartiles are picked by index without interpolation: ten sorted times use indexes 2, 7
        // and 5 for the lower quartile, the upper one and the middle.
        const double quarter = times[times.size() / 4], threeQuarters = times[times.size() * 3 / 4];
        char text[16];
        // The factor 50 is 100 percent times one half. Quartiles of 0.98 and 1.02 around a middle
        // of 1.00 give 50 x 0.04 / 1.00 = 2.
        std::snprintf(text, sizeof text, "%.0f", 50 * (threeQuarters - quarter) / times[times.size() / 2]);
        return text;
    }

private:
    std::map<std::string, bool> medians, failed;
};

// Each contender once in a forked child: the resident memory its run added (or, for a process,
// the process's own peak), in KiB; -1 when it could not be measured.
std::map<std::string, long> measureMemory(const std::map<std::string, double>& ran) {
    std::map<std::string, long> added;
    for (PeerCase& peerCase : peerCases())
        for (Contender& contender : peerCase.contenders) {
            const std::string name = benchmarkName(peerCase, contender);
            // Leaves out contenders without a time, such as those excluded by a benchmark filter.
            if (!ran.count(name)) continue;
            // Done in the parent, so the inputs exist before the fork and are not counted as
            // memory the run added.
            peerCase.prepare();
            int channel[2];
            if (::pipe(channel) != 0) continue;
            // The child gets a copy of any unwritten output; flushing first keeps that text from
            // appearing twice.
            std::fflush(nullptr);
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(channel[0]);
                benchsupport::fixMallocThresholds();
                // Changes only the child's copy of the flag; the parent keeps starting processes
                // directly.
                measureProcesses = true;
                long kib = benchsupport::addedPeakKiB([&] { contender.run(); });
                // What the child itself gained says nothing about the program it launched, so the
                // peak that runProcess read takes its place.
                if (contender.process) kib = lastChildPeakKiB;
                // The child leaves through _exit, which skips static destructors and exit handlers
                // that belong to the parent's state.
                const bool sent = ::write(channel[1], &kib, sizeof kib) == ssize_t(sizeof kib);
                ::_exit(sent ? 0 : 1);
            }
            ::close(channel[1]);
            long kib = -1;
            // The parent has closed its write end, so a child that dies early causes an end of
            // file instead of an endless wait. The short read then gives -1.
            if (child < 0 || ::read(channel[0], &kib, sizeof kib) != ssize_t(sizeof kib)) kib = -1;
            ::close(channel[0]);
            // Collects the child before the next one starts, so that no two measurements overlap
            // and no zombie is left.
            if (child > 0) ::waitpid(child, nullptr, 0);
            added[name] = kib;
            std::fputc('m', stderr);
        }
    return added;
}

// Gives the kernel's load line without its newline, or an empty string when it cannot be read.
// main samples it on both sides of the timings to show how busy the machine was.
std::string loadAverage() {
    char text[128] = {};
    FILE* file = std::fopen("/proc/loadavg", "r");
    if (file) {
        if (!std::fgets(text, sizeof text, file)) text[0] = 0;
        std::fclose(file);
    }
    std::string line(text);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// Turns KiB into MiB text, so 1536 gives 1.5. Any negative number, including the -1 for a failed
// measurement, gives a question mark.
std::string mib(long kib) {
    if (kib < 0) return "?";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", kib / 1024.0);
    return text;
}

// Prints one row per peer, or a single row when a case has only ours. The rates are worked out
// here from the collected seconds, and memory without an entry is treated as -1.
void printTable(const MedianCollector& timing, const std::map<std::string, long>& memory,
                const std::string& loadBefore, const std::string& loadAfter) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    sched_getaffinity(0, sizeof cpus, &cpus);
    std::printf("\nOurs against the libraries people would use instead: medians of interleaved repetitions\n");
    std::printf("Pinned to %d of %ld CPUs; load average before: %s; after: %s\n", CPU_COUNT(&cpus),
                ::sysconf(_SC_NPROCESSORS_ONLN), loadBefore.c_str(), loadAfter.c_str());
    std::printf("Noise: half the interquartile range of the repetitions, %% of the median, ours/peer\n");
    std::printf("Memory: resident MiB a run adds to its inputs (a process: its own peak); scratch = ours - output\n\n");
    std::printf("%-38s %-9s %-17s %9s %9s %7s %7s %4s %7s %8s %8s %8s %8s\n", "case", "unit", "peer", "ours", "peer",
                "ratio", "target", "met", "noise%", "ours MiB", "peer MiB", "output", "scratch");
    std::vector<std::string> notes;
    int missed = 0;
    for (const PeerCase& peerCase : peerCases()) {
        const Contender& mine = peerCase.contenders.front();
        const std::string myName = benchmarkName(peerCase, mine);
        // Without a time for ours there is nothing to compare, so the whole case is dropped, its
        // note included.
        if (!timing.seconds.count(myName)) continue;
        // For example, 16.78 Mpx in 0.05 s is 335.5 Mpx/s.
        const double myRate = peerCase.work / timing.seconds.at(myName);
        const long myMemory = memory.count(myName) ? memory.at(myName) : -1;
        if (!peerCase.note.empty()) notes.push_back(peerCase.name + ": " + peerCase.note);
        // With 51200 KiB measured and an output of 48 MiB, or 49152 KiB, the scratch is 2048 KiB,
        // shown as 2.0. Processes get none, because their figure is a total peak and not an
        // addition.
        const std::string scratch =
            peerCase.outputMiB > 0 && myMemory >= 0 && !mine.process ? mib(long(myMemory - peerCase.outputMiB * 1024)) : "";
        const std::string output = peerCase.outputMiB > 0 ? mib(long(peerCase.outputMiB * 1024)) : "";
        if (peerCase.contenders.size() == 1)
            std::printf("%-38s %-9s %-17s %9.1f %9s %7s %7s %4s %7s %8s %8s %8s %8s\n", peerCase.name.c_str(),
                        peerCase.unit.c_str(), "-", myRate, "", "", "", "", timing.spread(myName).c_str(),
                        mib(myMemory).c_str(), "", output.c_str(), scratch.c_str());
        for (size_t i = 1; i < peerCase.contenders.size(); ++i) {
            const Contender& peer = peerCase.contenders[i];
            const std::string peerName = benchmarkName(peerCase, peer);
            // A failure in any repetition of either side rules out the comparison, even if other
            // repetitions gave a time.
            const bool both = timing.seconds.count(peerName) && !timing.hasFailed(myName) && !timing.hasFailed(peerName);
            const double peerRate = both ? peerCase.work / timing.seconds.at(peerName) : 0;
            // The work cancels out, leaving peer time over our time: 0.10 s against 0.05 s gives
            // 2.00, and above 1 means ours is faster.
            const double ratio = both ? myRate / peerRate : 0;
            char targetText[16] = "";
            if (peer.target > 0) std::snprintf(targetText, sizeof targetText, ">=%.2f", peer.target);
            // Empty when no target is set and a question mark when the comparison was impossible;
            // such rows do not count as missed.
            const char* met = peer.target <= 0 ? "" : !both ? "?" : ratio >= peer.target ? "yes" : "NO";
            if (peer.target > 0 && both && ratio < peer.target) ++missed;
            const long peerMemory = memory.count(peerName) ? memory.at(peerName) : -1;
            char peerRateText[16] = "?", ratioText[16] = "?";
            if (both) {
                std::snprintf(peerRateText, sizeof peerRateText, "%.1f", peerRate);
                std::snprintf(ratioText, sizeof ratioText, "%.2fx", ratio);
            }
            const std::string noise = timing.spread(myName) + "/" + timing.spread(peerName);
            // The case, unit, output and scratch appear only on the first peer's row, so further
            // peers read as a continuation of it.
            std::printf("%-38s %-9s %-17s %9.1f %9s %7s %7s %4s %7s %8s %8s %8s %8s\n",
                        i == 1 ? peerCase.name.c_str() : "", i == 1 ? peerCase.unit.c_str() : "",
                        peer.name.c_str(), myRate, peerRateText, ratioText, targetText, met, noise.c_str(),
                        mib(myMemory).c_str(), mib(peerMemory).c_str(), i == 1 ? output.c_str() : "",
                        i == 1 ? scratch.c_str() : "");
        }
    }
    std::printf("\n");
    for (const std::string& note : notes) std::printf("  %s\n", note.c_str());
    std::printf("\nTargets missed: %d\n", missed);
}

// Saves the image inputs under fixed names in an existing folder. The first write that fails ends
// it with 1, which becomes the exit code.
int writeInputs(const std::string& folder) {
    // The table holds functions rather than bytes, so each input is made only when the loop
    // reaches it.
    const std::pair<const char*, const Bytes& (*)()> files[] = {
        {"colour.jpg", benchsupport::jpegColourFile}, {"grey.jpg", benchsupport::jpegGreyFile},
        {"rgb.png", benchsupport::pngRgbFile},        {"rgba.png", benchsupport::pngRgbaFile},
        {"palette.png", benchsupport::pngPaletteFile}, {"rgb24.bmp", bmp24File},
        {"rle8.bmp", bmpRle8File},                     {"paletted8.bmp", bmpPalettedFile},
        {"raw24.tga", tgaRawFile},                     {"rle24.tga", tgaRleFile}};
    for (const auto& [name, make] : files) {
        const Bytes& bytes = make();
        // Building the string from a pair of iterators keeps zero bytes, which a C string would
        // stop at.
        if (!benchsupport::writeFile(folder + "/" + name, std::string(bytes.begin(), bytes.end()))) return 1;
    }
    // The DDS input is held as FileData and not as Bytes, so it cannot go in the table above.
    const FileData& dds = *ddsFile();
    const Bytes ddsBytes(dds.getPtr(0), dds.getPtr(0) + dds.getLength());
    return benchsupport::writeFile(folder + "/dxt1.dds", std::string(ddsBytes.begin(), ddsBytes.end())) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Handled before the benchmark library sees the arguments, since it does not know this option.
    if (argc == 3 && std::strcmp(argv[1], "--write-inputs") == 0) return writeInputs(argv[2]);
    bool withMemory = true;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        // Taken out of the list for the same reason: ReportUnrecognizedArguments would otherwise
        // stop the program with code 2.
        if (std::strcmp(argv[i], "--no-memory") == 0)
            withMemory = false;
        else
            arguments.push_back(argv[i]);
    }
    int count = int(arguments.size());
    // Removes the flags it recognizes and lowers count, so whatever remains after the program name
    // is an error.
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;
    registerBenchmarks();
    const std::string loadBefore = loadAverage();
    MedianCollector timing;
    benchmark::RunSpecifiedBenchmarks(&timing);
    const std::string loadAfter = loadAverage();
    std::map<std::string, long> memory;
    // When skipped, the map stays empty and the memory columns show question marks.
    if (withMemory) memory = measureMemory(timing.seconds);
    printTable(timing, memory, loadBefore, loadAfter);
    benchmark::Shutdown();
    // Missed targets are only printed and do not change the exit code.
    return 0;
}
