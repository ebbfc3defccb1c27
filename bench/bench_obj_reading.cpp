// shadow-lab's OBJ reading (lab::readObjMesh): time per corner of one convex polygon from 1k
// to 8k corners (a fan: linear), of a 100k-corner circle that is refused, of files of non-convex 16-gons (ear clipping at the corner
// limit), and the time and resident peak of files of faces up to 100 MB. The peak is measured
// once per file in a forked child and given as a multiple of the file ("peak_per_file") and
// beside the mesh it makes ("mesh_per_file").
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/support/PeakMemory.h"
#include "lab/ObjMesh.h"

namespace {

// Files written once into a folder of this process's own, removed at exit.
class ObjFolder {
public:
    static ObjFolder& get() {
        static ObjFolder folder;
        return folder;
    }

    const std::string& file(const std::string& name, std::string (*make)(long), long argument) {
        const std::string key = name + "_" + std::to_string(argument);
        auto found = paths.find(key);
        if (found != paths.end()) return found->second;
        const std::string path = root + "/" + key + ".obj";
        const std::string text = make(argument);
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size()) std::abort();
        std::fclose(out);
        return paths[key] = path;
    }

    ~ObjFolder() {
        for (const auto& entry : paths) std::remove(entry.second.c_str());
        ::rmdir(root.c_str());
    }

private:
    ObjFolder() {
        char pattern[] = "/tmp/bench_obj_XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        root = pattern;
    }

    std::string root;
    std::map<std::string, std::string> paths;
};

void addVertex(std::string& text, double x, double y, double z) {
    char line[96];
    std::snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", x, y, z);
    text += line;
}

// The integer corners (i, i^2), convex in float (a circle's rounded corners dent it).
std::string convexPolygon(long corners) {
    std::string text;
    for (long i = -corners / 2; i < corners / 2; ++i) addVertex(text, double(i), double(i) * double(i), 0);
    text += "f";
    for (long i = 1; i <= corners; ++i) text += ' ' + std::to_string(i);
    return text + "\n";
}

// Dented 16-gons side by side, each with its own corners.
std::string nonConvexPolygons(long count) {
    std::string text;
    for (long p = 0; p < count; ++p) {
        for (int i = 0; i < 16; ++i) {
            const double angle = 2 * 3.14159265358979323846 * i / 16, radius = i % 4 == 2 ? 0.5 : 0.8;
            addVertex(text, double(p) * 2 + radius * std::cos(angle), radius * std::sin(angle), 0);
        }
        text += "f";
        for (int i = 1; i <= 16; ++i) text += ' ' + std::to_string(-i);
        text += '\n';
    }
    return text;
}

// 4096 vertices, then the given number of faces over them.
std::string facesFile(long faces) {
    std::string text;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) addVertex(text, x, y, 0);
    }
    char line[64];
    for (long i = 0; i < faces; ++i) {
        const long corner = 1 + i % (63 * 64);
        std::snprintf(line, sizeof line, "f %ld %ld %ld\n", corner, corner + 1, corner + 64);
        text += line;
    }
    return text;
}

long fileBytes(const std::string& path) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return -1;
    std::fseek(in, 0, SEEK_END);
    const long size = std::ftell(in);
    std::fclose(in);
    return size;
}

// One read in a forked child: the resident memory it added, in KiB, and the mesh's bytes.
void measurePeak(benchmark::State& state, const std::string& path) {
    int channel[2];
    if (::pipe(channel) != 0) return;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        benchsupport::fixMallocThresholds();
        long figures[2] = {0, 0};
        figures[0] = benchsupport::addedPeakKiB([&] {
            shadow::TriangleMesh mesh;
            std::string reason;
            lab::readObjMesh(path, mesh, reason);
            figures[1] = long(12 * (mesh.positions.capacity() + mesh.triangles.capacity()));
        });
        const bool sent = ::write(channel[1], figures, sizeof figures) == ssize_t(sizeof figures);
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    long figures[2] = {-1, 0};
    if (child < 0 || ::read(channel[0], figures, sizeof figures) != ssize_t(sizeof figures)) figures[0] = -1;
    ::close(channel[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    const double bytes = double(fileBytes(path));
    state.counters["peak_per_file"] = figures[0] * 1024.0 / bytes;
    state.counters["mesh_per_file"] = double(figures[1]) / bytes;
}

void readEach(benchmark::State& state, const std::string& path, long corners) {
    for (auto _ : state) {
        shadow::TriangleMesh mesh;
        std::string reason;
        if (!lab::readObjMesh(path, mesh, reason)) state.SkipWithError(reason.c_str());
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes(path));
    state.counters["corner_time"] =
        benchmark::Counter(double(corners), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ConvexPolygon(benchmark::State& state) {
    const std::string& path = ObjFolder::get().file("convex", convexPolygon, long(state.range(0)));
    readEach(state, path, long(state.range(0)));
}
BENCHMARK(BM_ConvexPolygon)->ArgName("corners")->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);

// A circle of 100,000 corners rounded to float: refused after the bounded search for a sound fan.
std::string circlePolygon(long corners) {
    std::string text;
    for (long i = 0; i < corners; ++i) {
        const double angle = 2 * 3.14159265358979323846 * double(i) / double(corners);
        addVertex(text, 0.8 * std::cos(angle), 0.8 * std::sin(angle), 0);
    }
    text += "f";
    for (long i = 1; i <= corners; ++i) text += ' ' + std::to_string(i);
    return text + "\n";
}

void BM_RefusedCircle(benchmark::State& state) {
    const std::string& path = ObjFolder::get().file("circle", circlePolygon, long(state.range(0)));
    for (auto _ : state) {
        shadow::TriangleMesh mesh;
        std::string reason;
        if (lab::readObjMesh(path, mesh, reason)) state.SkipWithError("read");
        benchmark::DoNotOptimize(reason.data());
    }
    state.counters["corner_time"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefusedCircle)->ArgName("corners")->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_NonConvexPolygons(benchmark::State& state) {
    const std::string& path = ObjFolder::get().file("nonconvex", nonConvexPolygons, long(state.range(0)));
    readEach(state, path, 16 * long(state.range(0)));
}
BENCHMARK(BM_NonConvexPolygons)->ArgName("polygons")->Arg(100000)->Unit(benchmark::kMillisecond);

// 1.4M faces: about 25 MB; 5.8M: about 100 MB.
void BM_FacesFile(benchmark::State& state) {
    const std::string& path = ObjFolder::get().file("faces", facesFile, long(state.range(0)));
    measurePeak(state, path);
    readEach(state, path, 3 * long(state.range(0)));
}
BENCHMARK(BM_FacesFile)->ArgName("faces")->Arg(1400000)->Arg(5800000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
