// shadow-lab's OBJ reading: text that tinyobjloader alone would misread is refused with the
// line it is on, and what it reads well comes out as the file means it.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/ObjMesh.h"
#include "lab/internal/PolygonSplit.h"
#include "shadow/ClosedMesh.h"

namespace {

// Runs the stream parser on text held in memory, so a case needs no file. The caller owns mesh and
// reason and may pass the same pair to several calls.
bool parse(const std::string& text, shadow::TriangleMesh& mesh, std::string& reason) {
    std::istringstream in(text);
    return lab::parseObjMesh(in, mesh, reason);
}

const std::string kTetrahedronVertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";

// One text the parser must refuse. The text is a std::string rather than a C string so that a case
// can hold a nul byte: nul_ends_the_line passes the length 9 explicitly to keep what follows the
// nul.
struct RefusedObj {
    const char* name;
    std::string text;
    const char* reason;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; without it a failure would print the struct's raw bytes.
void PrintTo(const RefusedObj& c, std::ostream* out) { *out << c.name; }

class RefusedObjTest : public ::testing::TestWithParam<RefusedObj> {};

// The whole message is compared, so the line number and the quoted index count as much as the
// refusal. For example, 4294967299 is 2^32 + 3: kept in 32 bits it would be 3, a valid vertex, so
// the message must show the number as written.
TEST_P(RefusedObjTest, NamesTheLine) {
    shadow::TriangleMesh mesh;
    std::string reason;
    EXPECT_FALSE(parse(GetParam().text, mesh, reason));
    EXPECT_EQ(reason, GetParam().reason);
    // Several cases hold good vertices before the bad line; a refusal must not hand these over as
    // a partial mesh.
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.triangles.empty());
}

// tinyobjloader reads each of these coordinates as 0 and each of these indices as another one.
const RefusedObj kRefused[] = {
    {"nan", "v nan 0 0\n" + kTetrahedronVertices + "f 2 3 4\n", "line 1: a coordinate is not a decimal number"},
    {"inf", "v 0 0 0\nv inf 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n", "line 2: a coordinate is not a decimal number"},
    {"minus_infinity", "v 0 0 -infinity\n", "line 1: a coordinate is not a decimal number"},
    {"hexadecimal", "v 0x1p3 0 0\n", "line 1: a coordinate is not a decimal number"},
    {"decimal_comma", "v 1,5 0 0\n", "line 1: a coordinate is not a decimal number"},
    {"empty_exponent", "v 1e 0 0\n", "line 1: a coordinate is not a decimal number"},
    {"lone_point", "v . 0 0\n", "line 1: a coordinate is not a decimal number"},
    {"lone_sign", "v 0 - 0\n", "line 1: a coordinate is not a decimal number"},
    {"trailing_letters", "v 0 0 1.5abc\n", "line 1: a coordinate is not a decimal number"},
    {"exponent_past_int", "v 1e9999999999 0 0\n", "line 1: a coordinate is not a decimal number"},
    {"two_coordinates", "# a comment\n\nv 1 2\n", "line 3: a vertex needs three coordinates"},
    {"nul_ends_the_line", std::string("v 1 2\0 3\n", 9), "line 1: a vertex needs three coordinates"},
    // Converted by tinyobjloader itself, to infinity and (0 times 5^500) to not a number.
    {"beyond_float", kTetrahedronVertices + "v 1e39 0 0\nf 1 2 3\n", "line 5: a coordinate is beyond float's range"},
    {"zero_times_infinity", kTetrahedronVertices + "v 0 0e500 0\nf 1 2 3\n", "line 5: a coordinate is beyond float's range"},
    {"index_wraps_to_3", kTetrahedronVertices + "f 1 2 4294967299\n",
     "line 5: vertex index 4294967299 is out of range (4 vertices above it)"},
    {"index_wraps_negative", kTetrahedronVertices + "f 1 2 -4294967295\n",
     "line 5: vertex index -4294967295 is out of range (4 vertices above it)"},
    {"index_zero", kTetrahedronVertices + "f 0 1 2\n", "line 5: vertex index 0 is out of range (4 vertices above it)"},
    {"index_past_the_end", kTetrahedronVertices + "f 1 2 5\n",
     "line 5: vertex index 5 is out of range (4 vertices above it)"},
    {"relative_before_the_start", kTetrahedronVertices + "f -1 -2 -5\n",
     "line 5: vertex index -5 is out of range (4 vertices above it)"},
    {"face_before_its_vertices", "f 1 2 3\n" + kTetrahedronVertices,
     "line 1: vertex index 1 is out of range (0 vertices above it)"},
    {"long_index_cut_short", kTetrahedronVertices + "f 1 2 " + std::string(40, '9') + "\n",
     "line 5: vertex index 999999999999999999999999 is out of range (4 vertices above it)"},
    {"two_corners", kTetrahedronVertices + "f 1 2\n", "line 5: a face needs at least three corners"},
    {"no_corners", kTetrahedronVertices + "f \n", "line 5: a face needs at least three corners"},
    {"four_parts", kTetrahedronVertices + "f 1/1/1/1 2 3\n", "line 5: a face corner is not a vertex index"},
    {"letters_in_an_index", kTetrahedronVertices + "f 1 2a 3\n", "line 5: a face corner is not a vertex index"},
    {"no_vertex_part", kTetrahedronVertices + "f /1 2 3\n", "line 5: a face corner is not a vertex index"},
    // Lines end at \n, \r or \r\n, as tinyobjloader cuts them.
    {"crlf_lines", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 4\r\n",
     "line 4: vertex index 4 is out of range (3 vertices above it)"},
    {"cr_lines", "v 0 0 0\rv 1 0 0\r\rv 0 nan 0\r", "line 4: a coordinate is not a decimal number"},
    {"comment_only", "# nothing\n", "no faces"},
};

// The names become parts of test names, so they must be unique within the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, RefusedObjTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedObj>& info) { return std::string(info.param.name); });

// One text the parser must accept. The expected indices count from 0 while the file's count from
// 1, and a relative index counts back from the vertices above the face: with four of them, "f -4
// -2 -3" is {0, 2, 1}.
struct ReadObj {
    const char* name;
    std::string text;
    std::vector<shadow::Triangle> triangles;
};

void PrintTo(const ReadObj& c, std::ostream* out) { *out << c.name; }

class ReadObjTest : public ::testing::TestWithParam<ReadObj> {};

// Triangles are compared in order and corner by corner, so a triangle with its corners rotated
// fails too, though it has the same winding.
TEST_P(ReadObjTest, GivesTheFilesTriangles) {
    shadow::TriangleMesh mesh;
    std::string reason;
    ASSERT_TRUE(parse(GetParam().text, mesh, reason)) << reason;
    // Must stop the test on a mismatch, since the loop below indexes both lists by the mesh's
    // size.
    ASSERT_EQ(mesh.triangles.size(), GetParam().triangles.size());
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mesh.triangles[i].index[k], GetParam().triangles[i].index[k]) << "triangle " << i;
    }
}

const ReadObj kRead[] = {
    {"numbers_tinyobjloader_reads_whole", "v +1.5 -.25 3.\nv 1e2 1.E-3 -0\nv 5e+0 .5e1 7\nf 1 2 3\n", {{{0, 1, 2}}}},
    {"relative_and_full_corners", kTetrahedronVertices + "f -4 -2 -3\nf 1/1/1 3//2 4/2\n", {{{0, 2, 1}}, {{0, 2, 3}}}},
    {"blanks_and_tabs", "  v\t0 0 0\nv 1 0 0  \nv 0 1 0\n\tf  1\t2 3  \n", {{{0, 1, 2}}}},
    // tinyobjloader's choice: the shorter diagonal.
    {"quad_along_the_short_diagonal", "v 0 0 0\nv 3 0 0\nv 2 1 0\nv 0 1 0\nf 1 2 3 4\nv 1 -0.5 0\nf 1 5 3 4\n",
     {{{0, 1, 2}}, {{0, 2, 3}}, {{0, 4, 3}}, {{4, 2, 3}}}},
    {"convex_pentagon_as_a_fan", "v 0 0 0\nv 2 0 0\nv 3 1 0\nv 1 2 0\nv -1 1 0\nf 1 2 3 4 5\n",
     {{{0, 1, 2}}, {{0, 2, 3}}, {{0, 3, 4}}}},
    {"objects_groups_and_others", "o a\ng b c\nusemtl m\nmtllib none.mtl\nvn 0 0 1\nvt 0 0\n" + kTetrahedronVertices +
                                      "s 1\nl 1 2\np 3\nf 1 2 3\n",
     {{{0, 1, 2}}}},
};

INSTANTIATE_TEST_SUITE_P(Texts, ReadObjTest, ::testing::ValuesIn(kRead),
                         [](const ::testing::TestParamInfo<ReadObj>& info) { return std::string(info.param.name); });

// A regular n-gon in z = 0 with its corners rounded to float as a file holds them.
std::string polygonText(int corners, bool dented) {
    std::ostringstream text;
    // Nine significant digits are enough for any float to come back unchanged from its decimal
    // text.
    text.precision(9);
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * 3.14159265358979323846 * i / corners;
        // The dent pulls one corner in from 0.8 to 0.5. With 16 corners the chord between its
        // neighbours lies about 0.74 from the centre, so the corner falls inside it and turns the
        // other way.
        const double radius = dented && i == corners / 2 ? 0.5 : 0.8;
        text << "v " << static_cast<float>(radius * std::cos(angle)) << ' ' << static_cast<float>(radius * std::sin(angle))
             << " 0\n";
    }
    // The vertices take one line each, so the face is on line corners + 1; the expected messages
    // depend on this.
    text << "f";
    for (int i = 1; i <= corners; ++i) text << ' ' << i;
    text << '\n';
    return text.str();
}

// A convex polygon of integer corners, (i, i^2) for i from -m to m - 1: exact in float.
std::string parabolaText(int m) {
    std::string text;
    // With m = 4096 the largest square is 2^24, up to which float holds every integer exactly; a
    // larger m would lose that guarantee. Rising x on an upward parabola gives counterclockwise
    // corners.
    for (int i = -m; i < m; ++i) text += "v " + std::to_string(i) + " " + std::to_string(i * i) + " 0\n";
    text += "f";
    for (int i = 1; i <= 2 * m; ++i) text += ' ' + std::to_string(i);
    return text + "\n";
}

// One mesh and one reason serve all the calls, so the counts also show that a successful parse
// replaces the earlier triangles instead of adding to them.
TEST(ObjPolygons, ConvexOnesOfAnySizeAreFansAndNonConvexOnesAreLimited) {
    shadow::TriangleMesh mesh;
    std::string reason;
    ASSERT_TRUE(parse(parabolaText(4096), mesh, reason)) << reason;
    ASSERT_EQ(mesh.triangles.size(), 8190u);
    // A shared first corner is what makes the split a fan; the count alone would be 8192 - 2 for
    // any split into triangles.
    for (const shadow::Triangle& t : mesh.triangles) EXPECT_EQ(t.index[0], mesh.triangles[0].index[0]);
    // A circle of 2000 corners is convex in float too.
    ASSERT_TRUE(parse(polygonText(2000, false), mesh, reason)) << reason;
    EXPECT_EQ(mesh.triangles.size(), 1998u);
    ASSERT_TRUE(parse(polygonText(lab::kMaxNonConvexCorners, true), mesh, reason)) << reason;
    EXPECT_EQ(mesh.triangles.size(), static_cast<std::size_t>(lab::kMaxNonConvexCorners - 2));
    EXPECT_FALSE(parse(polygonText(lab::kMaxNonConvexCorners + 1, true), mesh, reason));
    EXPECT_EQ(reason, "line 18: a polygon of more than 16 corners that is not convex at float precision");
    EXPECT_FALSE(parse(polygonText(100000, true), mesh, reason));
    EXPECT_EQ(reason, "line 100001: a polygon of more than 16 corners that is not convex at float precision");
    // Rounded to float, the corners of a circle of 100,000 corners dent it every few corners,
    // and every fan of them holds triangles that turn over.
    EXPECT_FALSE(parse(polygonText(100000, false), mesh, reason));
    EXPECT_EQ(reason, "line 100001: a polygon of more than 16 corners that is not convex at float precision");
}

// Ear clipping keeps the polygon's area and winding (an L, where the fan from the first corner
// would leave the polygon; a dented 16-gon).
class NonConvexPolygonTest : public ::testing::TestWithParam<std::string> {};

// Each text is one face using every vertex once, in order and counterclockwise, so n positions
// must give n - 2 triangles and the positions themselves trace the outline. The L shapes have 6
// corners, 4 triangles and an area of 3.
TEST_P(NonConvexPolygonTest, EarsCoverItOnce) {
    shadow::TriangleMesh mesh;
    std::string reason;
    ASSERT_TRUE(parse(GetParam(), mesh, reason)) << reason;
    ASSERT_EQ(mesh.triangles.size(), mesh.positions.size() - 2);
    double area = 0, expected = 0;
    for (const shadow::Triangle& t : mesh.triangles) {
        const Vector3& a = mesh.positions[t.index[0]];
        const Vector3& b = mesh.positions[t.index[1]];
        const Vector3& c = mesh.positions[t.index[2]];
        const double twice = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        // The area sum cannot replace this check: the signed areas of a fan add up to the
        // polygon's area even when some of its triangles turn over and lie outside.
        EXPECT_GT(twice, 0);
        area += twice / 2;
    }
    const std::size_t n = mesh.positions.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh.positions[i];
        const Vector3& q = mesh.positions[(i + 1) % n];
        // The shoelace sum over the outline, closed by the modulo, gives the area without using
        // the triangles. Widening to double first keeps float rounding out of the products.
        expected += (double(p.x) * q.y - double(q.x) * p.y) / 2;
    }
    EXPECT_NEAR(area, expected, 1e-9);
}

// The second text is the same L begun at its inner corner (1, 1), so the split also has to cope
// with a first corner that turns inwards. The last has the most corners a non-convex face may
// have.
INSTANTIATE_TEST_SUITE_P(Polygons, NonConvexPolygonTest,
                         ::testing::Values("v 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\nf 1 2 3 4 5 6\n",
                                           "v 1 1 0\nv 1 2 0\nv 0 2 0\nv 0 0 0\nv 2 0 0\nv 2 1 0\nf 1 2 3 4 5 6\n",
                                           polygonText(lab::kMaxNonConvexCorners, true)));

// Faces of many corners, before tinyobjloader holds them: one of 2^20 corners is read, one
// more is refused, and so is the triangle past the mesh check's limit.
TEST(ObjLimits, LargeFacesAndMeshesAreRefusedBeforeReading) {
    const auto faces = [](int count, int corners) {
        std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        // Each corner takes two bytes, and the f and the line end two more. For 17 faces of 2^20
        // corners that is about 34 MiB, reserved at once rather than regrown.
        text.reserve(text.size() + static_cast<std::size_t>(count) * (2 * static_cast<std::size_t>(corners) + 2));
        for (int f = 0; f < count; ++f) {
            text += 'f';
            for (int i = 0; i < corners; ++i) text += i % 2 ? " 2" : " 1";
            text += '\n';
        }
        return text;
    };
    shadow::TriangleMesh mesh;
    std::string reason;
    // Its corners repeat vertices: read, and left to the mesh check.
    EXPECT_TRUE(parse(faces(1, 1 << 20), mesh, reason)) << reason;
    // All these triangles have no area, yet none is dropped: the count is still corners - 2.
    EXPECT_EQ(mesh.triangles.size(), (1u << 20) - 2);
    EXPECT_FALSE(parse(faces(1, (1 << 20) + 1), mesh, reason));
    EXPECT_EQ(reason, "line 4: a face of more than 1048576 corners");
    EXPECT_FALSE(parse(faces(17, 1 << 20), mesh, reason));
    EXPECT_EQ(reason, "line 20: mesh too large: more than 16777216 triangles");
}

} // namespace
