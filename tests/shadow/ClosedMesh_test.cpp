/*
 * Holds ClosedMesh::build to both sides of its contract: which triangle meshes it accepts, with
 * what edges, planes and bounds, and which it refuses, for what reason. Tables supply makers of
 * meshes; a test calls the maker, passes the result to build, and reads the outcome from the
 * returned pointer and the MeshCheck it handed in. Small helpers take a mesh by value and return a
 * changed copy, so one good shape serves many cases. A further suite carries accepted meshes on
 * into ShadowVolume, to show that scale alone leaves the lit faces as they were.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/Torus.h"
#include "shadow/ClosedMesh.h"
#include "shadow/MeshShapes.h"
#include "shadow/ShadowVolume.h"
#include "shadow/TorusMesh.h"

namespace {

using namespace shadow;

// make is a callable, not a finished mesh, so the mesh is built when its test runs and not while
// the suites are being registered.
struct ClosedCase {
    const char* name;
    std::function<TriangleMesh()> make;
    int vertices;
    int faces;
};

// A closed triangle mesh of genus g has E = 3F / 2 and V - E + F = 2 - 2g.
class ClosedShapeTest : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedShapeTest, IsAcceptedWithFullAdjacency) {
    const TriangleMesh mesh = GetParam().make();
    MeshCheck check;
    // Starts from a wrong value, so that finding MeshFault::none below proves build wrote the
    // result on success too.
    check.fault = MeshFault::openEdge;
    const auto closed = ClosedMesh::build(mesh, &check);
    ASSERT_NE(closed, nullptr) << describeMeshCheck(check);
    EXPECT_EQ(check.fault, MeshFault::none);
    EXPECT_EQ(closed->getNumVertices(), GetParam().vertices);
    EXPECT_EQ(closed->getNumFaces(), GetParam().faces);
    // Each triangle has three sides and each edge is shared by two: the cube's 12 faces give 36
    // sides, hence 18 edges.
    EXPECT_EQ(closed->getNumEdges() * 2, closed->getNumFaces() * 3);
    for (int i = 0; i < closed->getNumEdges(); ++i) {
        const Edge& e = closed->getEdges()[i];
        // -1 in f2 would mean an edge without a second face. Differing rev flags mean that the two
        // faces run along the edge in opposite directions, and vertex1 < vertex2 gives an edge one
        // spelling whichever face it came from.
        ASSERT_NE(e.f2, -1);
        ASSERT_NE(e.rev1, e.rev2);
        ASSERT_LT(e.vertex1, e.vertex2);
    }
    // Every vertex inside the bounding sphere, every face plane through its own corners.
    const Bounds& b = closed->getBounds();
    for (int i = 0; i < closed->getNumVertices(); ++i) {
        const Vector4& p = closed->getPositions()[i];
        EXPECT_EQ(p.w, 1.0f);
        const Vector3 d(p.x - b.centre.x, p.y - b.centre.y, p.z - b.centre.z);
        // There is no tolerance here: the radius has to cover the distance as rounded by this very
        // calculation.
        EXPECT_LE(d.length(), b.radius);
    }
    for (int f = 0; f < closed->getNumFaces(); ++f) {
        const Vector4& plane = closed->getPlanes()[f];
        for (int corner : closed->getTriangles()[f].index) {
            const Vector4& p = closed->getPositions()[corner];
            // The plane's normal need not have unit length. Dividing by its length turns the plane
            // equation into a distance, which is what 1e-4 bounds.
            const float scale = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
            EXPECT_NEAR((plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w) / scale, 0, 1e-4);
        }
    }
}

// The counts follow from the grids. A sphere of 24 by 12 has two poles and 11 rings of 24, so 266
// vertices and 528 faces; with 792 edges, 266 - 792 + 528 = 2, as genus 0 requires. The torus
// gives 900 - 2700 + 1800 = 0. The case names become part of the test names, so they must be
// unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosedShapeTest,
    ::testing::Values(ClosedCase{"cube", [] { return makeCube(1); }, 8, 12},
                      ClosedCase{"tetrahedral_sphere", [] { return makeSphere(1, 3, 2); }, 5, 6},
                      ClosedCase{"sphere", [] { return makeSphere(0.8f, 24, 12); }, 2 + 24 * 11, 2 * 24 * 11},
                      ClosedCase{"torus_knot", [] { return makeTorusKnot(1, 96, 8); }, 96 * 8, 2 * 96 * 8},
                      ClosedCase{"demo_torus", [] {
                                     const Torus torus(0.6f, 1.5f, 30, 30);
                                     return triangleMeshFromTorus(torus);
                                 }, 900, 1800}),
    [](const ::testing::TestParamInfo<ClosedCase>& info) { return std::string(info.param.name); });

TEST(ClosedMesh, TorusAdapterKeepsTheTorusEdgesInOrder) {
    const Torus torus(0.6f, 1.5f, 30, 30);
    const auto closed = ClosedMesh::build(triangleMeshFromTorus(torus), nullptr);
    ASSERT_NE(closed, nullptr);
    // Equal counts also keep the loop below within both arrays.
    ASSERT_EQ(closed->getNumEdges(), torus.getNumEdges());
    for (int i = 0; i < torus.getNumEdges(); ++i) {
        const Edge& a = closed->getEdges()[i];
        const Edge& b = torus.getEdges()[i];
        ASSERT_EQ(a.vertex1, b.vertex1);
        ASSERT_EQ(a.vertex2, b.vertex2);
        ASSERT_EQ(a.f1, b.f1);
        ASSERT_EQ(a.f2, b.f2);
        ASSERT_EQ(a.rev1, b.rev1);
        ASSERT_EQ(a.rev2, b.rev2);
    }
}

// fault and text are checked separately, so a reworded message fails here even when the fault is
// still right.
struct RefusedCase {
    const char* name;
    std::function<TriangleMesh()> make;
    MeshFault fault;
    const char* text;
};

class RefusedShapeTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedShapeTest, IsRefusedWithItsReason) {
    MeshCheck check;
    // build must return null and also fill in check. The second call, without a MeshCheck, shows
    // that the refusal doesn't depend on the caller asking for a reason.
    EXPECT_EQ(ClosedMesh::build(GetParam().make(), &check), nullptr);
    EXPECT_EQ(check.fault, GetParam().fault) << describeMeshCheck(check);
    EXPECT_STREQ(meshFaultText(check.fault), GetParam().text);
    EXPECT_EQ(ClosedMesh::build(GetParam().make(), nullptr), nullptr);
}

// The extra triangle goes last, so on the 12-face cube it is face 12, the number the description
// test expects.
TriangleMesh withTriangle(TriangleMesh mesh, Triangle extra) {
    mesh.triangles.push_back(extra);
    return mesh;
}

// Swapping two corners turns (a, b, c) into (a, c, b). With all faces turned, neighbours still run
// along their shared edge in opposite directions, so the orientation stays consistent and just the
// sign of the volume changes.
TriangleMesh reversed(TriangleMesh mesh) {
    for (Triangle& t : mesh.triangles) std::swap(t.index[1], t.index[2]);
    return mesh;
}

// The mesh needs at least four vertices. The description test relies on the changed one being
// vertex 3.
TriangleMesh withPosition(TriangleMesh mesh, float value) {
    mesh.positions[3].y = value;
    return mesh;
}

// The product is taken in double and rounded once, on the way back to float. It has to fit a
// float, since narrowing a value beyond that range is undefined.
TriangleMesh scaled(TriangleMesh mesh, double s) {
    for (Vector3& p : mesh.positions)
        p = Vector3(static_cast<float>(p.x * s), static_cast<float>(p.y * s), static_cast<float>(p.z * s));
    return mesh;
}

// Some of these meshes break more than one rule, so the table also fixes which reason wins. Index
// 8 is one past the cube's last vertex, 7, and its triangle would leave open edges as well, yet
// indexOutOfRange is expected. Infinity must likewise be reported as not finite, not as too large.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedShapeTest,
    ::testing::Values(
        RefusedCase{"empty", [] { return TriangleMesh{}; }, MeshFault::noTriangles,
                    "empty mesh: no triangles"},
        RefusedCase{"hole", [] { return makeSphereWithHole(1, 12, 6); }, MeshFault::openEdge,
                    "open mesh: an edge belongs to one face only"},
        RefusedCase{"fin", [] { return makeCubeWithFin(1); }, MeshFault::nonManifoldEdge,
                    "non-manifold mesh: an edge belongs to more than two faces"},
        RefusedCase{"flipped_face", [] { return makeCubeWithFlippedFace(1); },
                    MeshFault::inconsistentOrientation,
                    "inconsistent orientation: two faces run along an edge in the same direction"},
        RefusedCase{"inside_out", [] { return reversed(makeCube(1)); }, MeshFault::insideOut,
                    "inside-out mesh: the faces enclose a negative volume"},
        RefusedCase{"index_past_end", [] { return withTriangle(makeCube(1), Triangle{{0, 1, 8}}); },
                    MeshFault::indexOutOfRange, "bad mesh: a vertex index is out of range"},
        RefusedCase{"negative_index", [] { return withTriangle(makeCube(1), Triangle{{-1, 1, 2}}); },
                    MeshFault::indexOutOfRange, "bad mesh: a vertex index is out of range"},
        RefusedCase{"repeated_vertex", [] { return withTriangle(makeCube(1), Triangle{{2, 5, 2}}); },
                    MeshFault::repeatedVertex, "bad mesh: a face uses one vertex twice"},
        RefusedCase{"nan_position",
                    [] { return withPosition(makeCube(1), std::numeric_limits<float>::quiet_NaN()); },
                    MeshFault::nonFinitePosition, "bad mesh: a vertex position is not finite"},
        RefusedCase{"infinite_position",
                    [] { return withPosition(makeCube(1), std::numeric_limits<float>::infinity()); },
                    MeshFault::nonFinitePosition, "bad mesh: a vertex position is not finite"},
        // Float face planes of these were infinite or not a number: no silhouette, no shadow.
        RefusedCase{"largest_float", [] { return scaled(makeSphere(1, 12, 6), std::numeric_limits<float>::max()); },
                    MeshFault::coordinateTooLarge,
                    "bad mesh: a coordinate is beyond 1e30, too large for the volume to be drawn"},
        RefusedCase{"one_vertex_past_1e30", [] { return withPosition(makeCube(1), 1.0001e30f); },
                    MeshFault::coordinateTooLarge,
                    "bad mesh: a coordinate is beyond 1e30, too large for the volume to be drawn"},
        RefusedCase{"cube_1e35", [] { return scaled(makeCube(1), 1e35); }, MeshFault::coordinateTooLarge,
                    "bad mesh: a coordinate is beyond 1e30, too large for the volume to be drawn"},
        // Float face planes of these were zero.
        RefusedCase{"cube_0_9e_30_across", [] { return scaled(makeCube(1), 0.45e-30); }, MeshFault::tooSmall,
                    "bad mesh: less than 1e-30 across, too small for the volume to be drawn"},
        RefusedCase{"smallest_float_cube", [] { return scaled(makeCube(1), std::numeric_limits<float>::denorm_min()); },
                    MeshFault::tooSmall, "bad mesh: less than 1e-30 across, too small for the volume to be drawn"},
        // Two cubes glued along an edge: four faces meet there.
        RefusedCase{"two_cubes_on_an_edge",
                    [] {
                        TriangleMesh a = makeCube(1);
                        TriangleMesh b = makeCube(1);
                        // The cube runs from -1 to 1, so a shift of 2 in x and y leaves the two
                        // touching along the line x = 1, y = 1.
                        translateMesh(b, Vector3(2, 2, 0));
                        // b's vertex 0 is (1, 1, -1) = a's vertex 3, b's 4 is a's 7.
                        const int base = static_cast<int>(a.positions.size());
                        for (const Vector3& p : b.positions) a.positions.push_back(p);
                        for (Triangle t : b.triangles) {
                            // Shared corners take a's indices and the rest move past a's 8
                            // vertices: 0, 4, 5 become 3, 7, 13. The joining has to be by index,
                            // because equal positions under different indices would not put four
                            // faces on one edge. The copies of b's vertices 0 and 4 stay in the
                            // list, used by no triangle.
                            for (int& i : t.index) i = i == 0 ? 3 : i == 4 ? 7 : i + base;
                            a.triangles.push_back(t);
                        }
                        return a;
                    },
                    MeshFault::nonManifoldEdge,
                    "non-manifold mesh: an edge belongs to more than two faces"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The two ends of the range are let through.
TEST(ClosedMesh, AcceptsCoordinatesUpTo1e30AndMeshes1e30Across) {
    // Both limits are inclusive. The cube is 2 across before scaling, so 0.5e-30 makes it 1e-30
    // across, while the table above has 0.45e-30 refused.
    MeshCheck check;
    EXPECT_NE(ClosedMesh::build(scaled(makeCube(1), 1e30), &check), nullptr) << describeMeshCheck(check);
    EXPECT_NE(ClosedMesh::build(scaled(makeCube(1), 0.5e-30), &check), nullptr) << describeMeshCheck(check);
}

// Scaling a mesh and its light by a power of two scales every product exactly, so every face
// is lit as at scale 1, from 2^-100 (the sphere 1.3e-30 across) to 2^99 (coordinates 6.3e29).
class ScaledMeshTest : public ::testing::TestWithParam<int> {};

// Returns a copy of the lit flags, because the volume and the mesh it was built from both end with
// this call. A refused mesh gives an empty vector and leaves silhouetteEdges untouched; EXPECT
// with an early return is used since ASSERT needs a function returning void.
std::vector<unsigned char> litFaces(const TriangleMesh& mesh, const Vector4& light, int& silhouetteEdges) {
    MeshCheck check;
    const auto closed = ClosedMesh::build(mesh, &check);
    EXPECT_NE(closed, nullptr) << describeMeshCheck(check);
    if (!closed) return {};
    ShadowVolume volume(*closed);
    volume.build(light, true);
    silhouetteEdges = volume.getNumSilhouetteEdges();
    return std::vector<unsigned char>(volume.getLitFaces(), volume.getLitFaces() + closed->getNumFaces());
}

TEST_P(ScaledMeshTest, LitFacesAreThoseOfScaleOne) {
    const float s = std::ldexp(1.0f, GetParam());
    const TriangleMesh unit = makeSphere(0.8f, 32, 16);
    const Vector4 lights[] = {{2, 0, 3, 1}, {0.1f, 0.2f, 0.85f, 1}, {-3, 1, -0.5f, 1}, {1, -1, 2, 0}};
    for (const Vector4& light : lights) {
        int unitEdges = 0, scaledEdges = 0;
        const std::vector<unsigned char> expected = litFaces(unit, light, unitEdges);
        // A light with w = 0 is a direction, which has no position to scale; a point light must
        // move with the mesh.
        const Vector4 scaledLight = light.w == 0 ? light : Vector4(light.x * s, light.y * s, light.z * s, 1);
        EXPECT_EQ(litFaces(scaled(unit, s), scaledLight, scaledEdges), expected) << light.x << "," << light.y;
        // Without this, two refused meshes would compare equal as empty vectors and the test would
        // pass having compared nothing.
        EXPECT_GT(unitEdges, 0);
        EXPECT_EQ(scaledEdges, unitEdges);
    }
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, ScaledMeshTest, ::testing::Values(-100, -70, -40, 0, 40, 70, 99),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // A test name can't hold a minus sign, so -100 becomes minus100 and 0
                             // becomes plus0.
                             return (info.param < 0 ? "minus" : "plus") + std::to_string(std::abs(info.param));
                         });

TEST(MeshCheck, DescriptionNamesThePlace) {
    MeshCheck check;
    ASSERT_EQ(ClosedMesh::build(makeSphereWithHole(1, 12, 6), &check), nullptr);
    // The edge reported depends on how the sphere is built, so the expected text is put together
    // from check once its indices are known to be set.
    ASSERT_GE(check.vertex1, 0);
    ASSERT_GE(check.vertex2, 0);
    EXPECT_EQ(describeMeshCheck(check), std::string("open mesh: an edge belongs to one face only (edge ") +
                                            std::to_string(check.vertex1) + "-" +
                                            std::to_string(check.vertex2) + ")");
    // check is reused on purpose of the sequence: the edge left by the previous refusal must not
    // show up in this text.
    ASSERT_EQ(ClosedMesh::build(withTriangle(makeCube(1), Triangle{{2, 5, 2}}), &check), nullptr);
    EXPECT_EQ(describeMeshCheck(check), "bad mesh: a face uses one vertex twice (face 12)");
    // A negative value shows that the limit applies to the size of a coordinate, whatever its
    // sign.
    ASSERT_EQ(ClosedMesh::build(withPosition(makeCube(1), -2e30f), &check), nullptr);
    EXPECT_EQ(describeMeshCheck(check), "bad mesh: a coordinate is beyond 1e30, too large for the volume to be drawn (vertex 3)");
    EXPECT_EQ(describeMeshCheck(MeshCheck{}), "closed and consistently oriented");
}

} // namespace
