/*
 * Builds shadow volumes from closed meshes under point and directional lights and checks their
 * geometry without drawing anything. The capped volume is made finite and then tested as an
 * ordinary mesh, for balanced edges and positive volume. The uncapped one is compared with the lit
 * flags, edge by edge, and its quads are checked for layout. Further tests scale the light, put it
 * inside a mesh and leave it out.
 */
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "mesh/Torus.h"
#include "shadow/ClosedMesh.h"
#include "shadow/MeshShapes.h"
#include "shadow/ShadowVolume.h"
#include "shadow/TorusMesh.h"

namespace {

using namespace shadow;

// The capped volume (its side quads split in two) with its far ends pulled in to a finite
// distance is a closed surface (each
// directed edge met as often as its reverse; silhouette loops may touch at a vertex, so an edge
// can have four faces) enclosing a positive volume.
TriangleMesh finiteVolume(const ShadowVolume& volume, float reach) {
    TriangleMesh mesh;
    // The first half of the vertices are the mesh's own points, and vertex i + n is the far end of
    // vertex i.
    const int n = volume.getNumVertices() / 2;
    for (int i = 0; i < volume.getNumVertices(); ++i) {
        const Vector4& v = volume.getVertices()[i];
        if (i < n) {
            mesh.positions.emplace_back(v.x, v.y, v.z);
        } else {
            const Vector4& p = volume.getVertices()[i - n];
            // A far vertex holds a direction, whose length can differ from vertex to vertex under
            // a point light. Normalising it moves each point by exactly reach: a direction of (0,
            // 0, -2) with reach 50 ends 50 below its near point.
            const float length = Vector3(v.x, v.y, v.z).length();
            mesh.positions.emplace_back(p.x + reach * v.x / length, p.y + reach * v.y / length,
                                        p.z + reach * v.z / length);
        }
    }
    for (int i = 0; i < volume.getNumSideIndices(); i += 4) {
        const unsigned* q = volume.getIndices() + i;
        // Both halves share the diagonal q0-q2 and run along it in opposite directions, so the
        // split adds no unbalanced edge.
        mesh.triangles.push_back(Triangle{{int(q[0]), int(q[1]), int(q[2])}});
        mesh.triangles.push_back(Triangle{{int(q[0]), int(q[2]), int(q[3])}});
    }
    const int total = volume.getNumSideIndices() + volume.getNumCapIndices();
    // Cap triangles follow the side quads in the same index array, so they start where the side
    // indices end and take three indices each.
    for (int i = volume.getNumSideIndices(); i < total; i += 3) {
        const unsigned* t = volume.getIndices() + i;
        mesh.triangles.push_back(Triangle{{int(t[0]), int(t[1]), int(t[2])}});
    }
    return mesh;
}

double enclosedVolume(const TriangleMesh& mesh) {
    double sum = 0;
    for (const Triangle& t : mesh.triangles) {
        const Vector3& a = mesh.positions[t.index[0]];
        const Vector3& b = mesh.positions[t.index[1]];
        const Vector3& c = mesh.positions[t.index[2]];
        // Adds the signed volume of the tetrahedron between the origin and each face, a . (b x c)
        // / 6. On a closed surface the parts outside cancel, so the origin may lie anywhere, and
        // the sum is positive when faces are counter-clockwise from outside. Corners on the three
        // unit axes, in x, y, z order, give 1/6.
        sum += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6;
    }
    return sum;
}

struct VolumeCase {
    const char* name;
    Vector4 light;
};

TriangleMesh cubeBelow() {
    TriangleMesh cube = makeCube(0.5f);
    translateMesh(cube, Vector3(0.2f, 0.1f, -2));
    return cube;
}

class ShadowVolumeTest : public ::testing::TestWithParam<VolumeCase> {
protected:
    static std::unique_ptr<ClosedMesh> demoTorus() {
        const Torus torus(0.6f, 1.5f, 30, 30);
        return ClosedMesh::build(triangleMeshFromTorus(torus), nullptr);
    }
};

TEST_P(ShadowVolumeTest, CappedVolumeIsClosedAndFacesOutwards) {
    std::unique_ptr<ClosedMesh> meshes[] = {demoTorus(), ClosedMesh::build(makeTorusKnot(1, 64, 8), nullptr),
                                            ClosedMesh::build(cubeBelow(), nullptr)};
    for (const auto& mesh : meshes) {
        ASSERT_NE(mesh, nullptr);
        ShadowVolume volume(*mesh);
        volume.build(GetParam().light, true);
        EXPECT_GT(volume.getNumSilhouetteEdges(), 0);
        // The caps hold one triangle for each mesh face, however the light divides them: 5400
        // indices for the 1800 faces of the torus.
        EXPECT_EQ(volume.getNumCapIndices(), 3 * mesh->getNumFaces());
        const TriangleMesh finite = finiteVolume(volume, 50);
        std::map<std::pair<int, int>, int> runs;
        for (const Triangle& t : finite.triangles) {
            for (int corner = 0; corner < 3; ++corner) {
                const int from = t.index[corner], to = t.index[(corner + 1) % 3];
                // An edge has one key whichever way it is run, and the direction goes into the
                // sign. Runs 3 to 7 and 7 to 3 give 1 - 1 = 0; four faces on an edge balance as 2
                // - 2.
                runs[{std::min(from, to), std::max(from, to)}] += from < to ? 1 : -1;
            }
        }
        for (const auto& run : runs) ASSERT_EQ(run.second, 0) << run.first.first << "-" << run.first.second;
        // Balanced edges alone would also accept a volume turned inside out; the sign of the
        // volume tells the two apart.
        EXPECT_GT(enclosedVolume(finite), 0);
    }
}

TEST_P(ShadowVolumeTest, SidesStandOnTheEdgesBetweenLitAndUnlitFaces) {
    const auto mesh = demoTorus();
    ShadowVolume volume(*mesh);
    volume.build(GetParam().light, false);
    int between = 0;
    for (int i = 0; i < mesh->getNumEdges(); ++i) {
        const Edge& e = mesh->getEdges()[i];
        // Counts the silhouette independently from the lit flags, so the number of sides must
        // agree with the faces the volume itself calls lit.
        if (volume.getLitFaces()[e.f1] != volume.getLitFaces()[e.f2]) ++between;
    }
    EXPECT_EQ(volume.getNumSilhouetteEdges(), between);
    EXPECT_EQ(volume.getNumCapIndices(), 0);
    // Every side: two near corners on the mesh, two far ones at infinity.
    const int n = mesh->getNumVertices();
    for (int i = 0; i < volume.getNumSideIndices(); i += 4) {
        const unsigned* s = volume.getIndices() + i;
        EXPECT_LT(s[0], unsigned(n));
        EXPECT_LT(s[1], unsigned(n));
        // The far corners come in reverse order, the one over s[1] first, so the four indices go
        // round the quad instead of crossing it.
        EXPECT_EQ(s[2], s[1] + n);
        EXPECT_EQ(s[3], s[0] + n);
        EXPECT_EQ(volume.getVertices()[s[2]].w, 0.0f);
    }
}

// The homogeneous light: any non-zero multiple of a point light is the same point; a positive
// multiple of a directional one is the same direction.
TEST_P(ShadowVolumeTest, ScaledLightGivesTheSameVolume) {
    const auto mesh = demoTorus();
    ShadowVolume a(*mesh), b(*mesh);
    const Vector4& l = GetParam().light;
    a.build(l, true);
    // A negative factor is allowed only for a point: (2, 0, 3, 1) becomes (-4, 0, -6, -2), still
    // the point (2, 0, 3), but the sign of w must be taken into account. Negating a direction
    // would move the light to the opposite side.
    const float factor = l.w != 0 ? -2.0f : 2.0f;
    b.build(Vector4(factor * l.x, factor * l.y, factor * l.z, factor * l.w), true);
    ASSERT_EQ(a.getNumSideIndices(), b.getNumSideIndices());
    for (int i = 0; i < a.getNumSideIndices() + a.getNumCapIndices(); ++i)
        ASSERT_EQ(a.getIndices()[i], b.getIndices()[i]);
}

// A point light added here must lie outside the torus, the knot and the lowered cube, because the
// capped test expects at least one silhouette edge and a light enclosed by a mesh gives none.
INSTANTIATE_TEST_SUITE_P(
    Lights, ShadowVolumeTest,
    ::testing::Values(VolumeCase{"point_above", Vector4(2, 0, 3, 1)},
                      VolumeCase{"point_beside", Vector4(4, 1, 0.5f, 1)},
                      VolumeCase{"point_in_the_hole", Vector4(0.1f, 0.2f, 0.3f, 1)},
                      VolumeCase{"directional_slanted", Vector4(1, 0.5f, 2, 0)},
                      VolumeCase{"directional_from_above", Vector4(0.01f, 0.02f, 1, 0)}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

// The light is behind the plane of each outward face; the nearest, z = 1, is 0.7 away. With no
// face lit, no edge separates lit from unlit.
TEST(ShadowVolume, LightInsideAClosedMeshLightsNoFace) {
    const auto cube = ClosedMesh::build(makeCube(1), nullptr);
    ShadowVolume volume(*cube);
    volume.build(Vector4(0.1f, 0.2f, 0.3f, 1), true);
    EXPECT_EQ(volume.getNumSilhouetteEdges(), 0);
    for (int f = 0; f < cube->getNumFaces(); ++f) EXPECT_EQ(volume.getLitFaces()[f], 0);
}

// A zero light gives 0 in the plane equation of each face, so the faces all fall on the same side
// and no edge becomes a silhouette.
TEST(ShadowVolume, NoLightLightsNoFace) {
    const auto cube = ClosedMesh::build(makeCube(1), nullptr);
    ShadowVolume volume(*cube);
    volume.build(Vector4(0, 0, 0, 0), true);
    EXPECT_EQ(volume.getNumSilhouetteEdges(), 0);
}

} // namespace
