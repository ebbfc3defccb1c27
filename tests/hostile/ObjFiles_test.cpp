// Large OBJ files read by shadow-lab's reading in a child process: the heap it holds stays
// within the file once, the mesh at its final size and what its longest face line costs; and in plain builds its CPU
// time stays within a few seconds (a guard, not a measure: bench_obj_reading measures).
// tinyobjloader's own shapes held 11 times this file of faces, and its ear clipping took 13 s
// for a polygon of 100,000 corners.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "HostileInput.h"
#include "lab/ObjMesh.h"
#include "support/TestPaths.h"

namespace {

struct ObjShape {
    std::string text;
    size_t vertices = 0;
    size_t triangles = 0; // that the faces announce
    bool accepted = true;
    size_t longestFace = 0; // its bytes
    size_t mostCorners = 0;
};

void addVertex(std::string& text, double x, double y, double z) {
    char line[96];
    std::snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", x, y, z);
    text += line;
}

// One face over the n vertices in text.
ObjShape polygon(std::string text, int n, bool accepted) {
    ObjShape shape;
    shape.text = std::move(text);
    const size_t start = shape.text.size();
    shape.text += "f";
    for (int i = 1; i <= n; ++i) shape.text += ' ' + std::to_string(i);
    shape.text += '\n';
    shape.longestFace = shape.text.size() - start;
    shape.mostCorners = size_t(n);
    shape.vertices = size_t(n);
    shape.triangles = size_t(n) - 2;
    shape.accepted = accepted;
    return shape;
}

// A circle of n corners; dented, it is not convex even before its corners are rounded.
ObjShape circle(int n, bool dented) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * 3.14159265358979323846 * i / n, radius = dented && i == n / 2 ? 0.5 : 0.8;
        addVertex(text, radius * std::cos(angle), radius * std::sin(angle), 0);
    }
    return polygon(text, n, false);
}

// The integer corners (i, i^2) for i from -m to m - 1: convex in float too.
ObjShape parabola(int m) {
    std::string text;
    for (int i = -m; i < m; ++i) addVertex(text, i, double(i) * i, 0);
    return polygon(text, 2 * m, true);
}

// A grid of 64 x 64 vertices, then triangles over it again and again: a file of faces.
ObjShape faces(size_t count) {
    ObjShape shape;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) addVertex(shape.text, x, y, 0);
    }
    char line[64];
    for (size_t i = 0; i < count; ++i) {
        const size_t corner = 1 + i % (63 * 64);
        std::snprintf(line, sizeof line, "f %zu %zu %zu\n", corner, corner + 1, corner + 64);
        shape.text += line;
    }
    shape.vertices = 64 * 64;
    shape.triangles = count;
    shape.longestFace = 16;
    shape.mostCorners = 3;
    return shape;
}

struct LargeObj {
    const char* name;
    ObjShape (*make)();
    const char* reason; // of a refused file
};

void PrintTo(const LargeObj& file, std::ostream* out) { *out << file.name; }

const LargeObj kLargeFiles[] = {
    // Its corners rounded to float dent it: no fan of it is sound.
    {"CirclePolygon100000Corners", [] { return circle(100000, false); },
     "line 100001: a polygon of more than 16 corners that is not convex at float precision"},
    {"DentedPolygon100000Corners", [] { return circle(100000, true); },
     "line 100001: a polygon of more than 16 corners that is not convex at float precision"},
    {"ConvexPolygon8192Corners", [] { return parabola(4096); }, ""},
    {"FacesFile32MB", [] { return faces(2000000); }, ""},
};

constexpr double kCpuSeconds = 3;
constexpr size_t kSlack = size_t(1) << 20;

class LargeObjFiles : public testing::TestWithParam<LargeObj> {};

TEST_P(LargeObjFiles, ReadWithinTheFileOnceAndTheMesh) {
    const LargeObj& file = GetParam();
    const ObjShape shape = file.make();
    testsupport::TempDir dir;
    const std::string path = dir.file("large.obj");
    ASSERT_TRUE(testsupport::writeFile(path, shape.text.data(), shape.text.size()));
    const childrun::Figures figures = childrun::run(
        [&] {
            shadow::TriangleMesh mesh;
            std::string reason;
            const bool read = lab::readObjMesh(path, mesh, reason);
            std::fprintf(stderr, "%s %zu %zu", read ? "read" : reason.c_str(), mesh.positions.size(),
                         mesh.triangles.size());
        },
        hostile::kCpuGuardSeconds);
    ASSERT_TRUE(figures.finished) << childrun::failureOf(figures);
    const std::string expected = shape.accepted ? "read " + std::to_string(shape.vertices) + " " + std::to_string(shape.triangles)
                                          : std::string(file.reason) + " 0 0";
    EXPECT_EQ(figures.firstMessage, expected);
    // The mesh is allocated at its size before the faces are split, refused or not; the
    // longest face costs tinyobjloader twice its line and 36 bytes a corner (its index list
    // while it grows), and the split 4 more.
    const size_t mesh = 12 * (shape.vertices + shape.triangles);
    const size_t longestFace = 2 * shape.longestFace + 40 * shape.mostCorners;
    EXPECT_LE(figures.heapPeak, shape.text.size() + mesh + longestFace + kSlack) << hostile::describe(figures);
    if (!hostile::kSanitized) {
        EXPECT_LE(figures.cpuSeconds, kCpuSeconds) << hostile::describe(figures);
    }
    std::printf("%s (%zu bytes): %s\n", file.name, shape.text.size(), hostile::describe(figures).c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, LargeObjFiles, testing::ValuesIn(kLargeFiles),
                         [](const testing::TestParamInfo<LargeObj>& info) { return std::string(info.param.name); });

} // namespace
