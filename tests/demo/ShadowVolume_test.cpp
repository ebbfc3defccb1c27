/*
 * Checks the CPU side of a stencil shadow volume in three stages: extruding vertices away from the
 * light, marking the faces that look towards it, and picking the silhouette edges between lit and
 * unlit faces. The table-driven tests feed hand-made vertices, faces and edges to one function at
 * a time. The torus tests then run the stages on the scene's own mesh, where the first two stages
 * write into the mesh's vertices and faces and the third reads the lit flags. The global light and
 * torus are shared, so the fixture sets both up again before each of its tests.
 */
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "demo/LightOrbit.h"
#include "demo/Scene.h"
#include "demo/ShadowVolume.h"
#include "demo/internal/SilhouetteEdges.h"

namespace {

// --- extrusion ---------------------------------------------------------------------------

struct ExtrudeCase {
    const char* name;
    Vector4 pos;
    Vector4 light;
    // Expected as pos * light.w - light * pos.w, which needs no division and gives w = 0. For the
    // homogeneous light, (2.1, 0, 0) * 2 - (4, 0, 6) * 1 = (0.2, 0, -6).
    Vector4 ext;
};

class ExtrudeTest : public ::testing::TestWithParam<ExtrudeCase> {};

TEST_P(ExtrudeTest, WritesTheDirectionFromTheLightAsAPointAtInfinity) {
    const ExtrudeCase& c = GetParam();
    Vertex vertices[2] = {};
    vertices[1].pos = c.pos;
    // The call below starts at element 1, so these nines stand just in front of its range and must
    // survive it.
    vertices[0].ext = Vector4(9, 9, 9, 9);
    extrudeVertices(vertices + 1, 1, c.light);
    EXPECT_NEAR(vertices[1].ext.x, c.ext.x, 1e-6);
    EXPECT_NEAR(vertices[1].ext.y, c.ext.y, 1e-6);
    EXPECT_NEAR(vertices[1].ext.z, c.ext.z, 1e-6);
    EXPECT_EQ(vertices[1].ext.w, 0.0f);
    EXPECT_EQ(vertices[0].ext.x, 9.0f) << "wrote outside the range it was given";
}

INSTANTIATE_TEST_SUITE_P(
    Formula, ExtrudeTest,
    ::testing::Values(
        ExtrudeCase{"plain", {2.1f, 0, 0, 1}, {2, 0, 3, 1}, {0.1f, 0, -3, 0}},
        ExtrudeCase{"origin", {0, 0, 0, 1}, {-2, 1, 3, 1}, {2, -1, -3, 0}},
        // Homogeneous light: (4, 0, 6, 2) is the point (2, 0, 3).
        ExtrudeCase{"homogeneousLight", {2.1f, 0, 0, 1}, {4, 0, 6, 2}, {0.2f, 0, -6, 0}},
        // Homogeneous vertex: (4.2, 0, 0, 2) is the point (2.1, 0, 0).
        ExtrudeCase{"homogeneousVertex", {4.2f, 0, 0, 2}, {2, 0, 3, 1}, {0.2f, 0, -6, 0}},
        // Directional light (w = 0): every vertex goes the same way, away from it.
        ExtrudeCase{"directionalLight", {1, 2, 3, 1}, {0, 0, 1, 0}, {0, 0, -1, 0}}),
    [](const ::testing::TestParamInfo<ExtrudeCase>& info) { return std::string(info.param.name); });

TEST(ExtrudeVertices, WritesEveryVertexOfTheTorus) {
    // With w = 1 on both light and vertex the extrusion is the plain difference, which is what the
    // checks below compare. Looking at the last vertex catches a loop that stops early.
    const Vector4 l(2, 0, 3, 1);
    extrudeVertices(torus.getVertices(), torus.getNumVertices(), l);
    const Vertex& last = torus.getVertices()[torus.getNumVertices() - 1];
    EXPECT_FLOAT_EQ(last.ext.x, last.pos.x - l.x);
    EXPECT_FLOAT_EQ(last.ext.y, last.pos.y - l.y);
    EXPECT_FLOAT_EQ(last.ext.z, last.pos.z - l.z);
    EXPECT_EQ(last.ext.w, 0.0f);
}

// --- classification ----------------------------------------------------------------------

struct LitCase {
    const char* name;
    Vector4 corner;
    Vector4 light;
    bool lit;
};

class MarkLitFacesTest : public ::testing::TestWithParam<LitCase> {};

// One face in the plane z = 1 (through corner 0) with its normal up, (0, 0, 2).
TEST_P(MarkLitFacesTest, LitOnlyWhenTheLightIsStrictlyInFront) {
    const LitCase& c = GetParam();
    Vertex vertices[1] = {};
    vertices[0].pos = c.corner;
    Face faces[2] = {};
    // All three corners name the single vertex, so whichever corner is taken as the plane's point
    // stays within the array.
    faces[0].index[0] = faces[0].index[1] = faces[0].index[2] = 0;
    faces[0].n = Vector3(0, 0, 2);
    // Starts as the opposite of the expected answer, so a call that writes nothing fails.
    faces[0].lit = !c.lit;
    faces[1].lit = true;
    markLitFaces(vertices, faces, 1, c.light);
    EXPECT_EQ(faces[0].lit, c.lit);
    EXPECT_TRUE(faces[1].lit) << "wrote outside the range it was given";
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Whole-number check of the homogeneous corners: (0, 0, 4, 2) is at z = 2, below the light at 3,
// so the face is lit; (0, 0, 8, 2) is at z = 4, above it, so it is not. The zero light gives a
// product of exactly 0 and the NaN light one that compares false, and neither counts as in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkLitFacesTest,
    ::testing::Values(LitCase{"above", {0, 0, 1, 1}, {5, -3, 4, 1}, true},
                      LitCase{"below", {0, 0, 1, 1}, {5, -3, -4, 1}, false},
                      LitCase{"inThePlane", {0, 0, 1, 1}, {5, -3, 1, 1}, false},
                      LitCase{"onTheCorner", {0, 0, 1, 1}, {0, 0, 1, 1}, false},
                      LitCase{"homogeneousLightAbove", {0, 0, 1, 1}, {0, 0, 4, 2}, true},
                      LitCase{"homogeneousLightInThePlane", {0, 0, 1, 1}, {0, 0, 2, 2}, false},
                      LitCase{"homogeneousCorner", {0, 0, 4, 2}, {0, 0, 3, 1}, true},
                      LitCase{"homogeneousCornerAboveTheLight", {0, 0, 8, 2}, {0, 0, 3, 1}, false},
                      LitCase{"zeroLight", {0, 0, 1, 1}, {0, 0, 0, 0}, false},
                      LitCase{"nanLight", {0, 0, 1, 1}, {kNaN, 0, 5, 1}, false}),
    [](const ::testing::TestParamInfo<LitCase>& info) { return std::string(info.param.name); });

// --- silhouette selection ----------------------------------------------------------------

struct SelectCase {
    const char* name;
    bool lit1, lit2;
    // True when that face runs along the edge from its second vertex to its first. Only the lit
    // face's flag decides the quad's direction.
    bool rev1, rev2;
    bool onSilhouette;
    int a, b;
};

class SilhouetteQuadTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SilhouetteQuadTest, FollowsTheLitFacesRunAlongTheEdge) {
    const SelectCase& c = GetParam();
    Face faces[2] = {};
    faces[0].lit = c.lit1;
    faces[1].lit = c.lit2;
    const Edge edge{3, 7, 0, 1, c.rev1, c.rev2};
    // No vertex has index -1, so a quad left unwritten shows up in the comparisons.
    SilhouetteQuad quad{-1, -1};
    ASSERT_EQ(findSilhouetteQuad(faces, edge, quad), c.onSilhouette);
    if (c.onSilhouette) {
        EXPECT_EQ(quad.a, c.a);
        EXPECT_EQ(quad.b, c.b);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilhouetteQuadTest,
    ::testing::Values(SelectCase{"bothLit", true, true, false, true, false, 0, 0},
                      SelectCase{"bothUnlit", false, false, true, false, false, 0, 0},
                      SelectCase{"firstLitForward", true, false, false, true, true, 3, 7},
                      SelectCase{"firstLitReversed", true, false, true, false, true, 7, 3},
                      SelectCase{"secondLitForward", false, true, true, false, true, 3, 7},
                      SelectCase{"secondLitReversed", false, true, false, true, true, 7, 3}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

using SilhouetteDeathTest = ::testing::Test;

// -1 stands for no face on that side. The patterns match the text of the failed check on stderr,
// with brackets and dots escaped for the regular expression, so rewording the check's condition
// breaks this test.
TEST_F(SilhouetteDeathTest, AnEdgeWithOneFaceEndsTheProgramWithTheCheck) {
    Face faces[1] = {};
    const Edge noSecond{0, 1, 0, -1, false, false};
    const Edge noFirst{0, 1, -1, 0, false, false};
    SilhouetteQuad quad;
    EXPECT_DEATH(findSilhouetteQuad(faces, noSecond, quad), "edges\\[i\\]\\.f2 != -1");
    EXPECT_DEATH(findSilhouetteQuad(faces, noFirst, quad), "edges\\[i\\]\\.f1 != -1");
}

// The scene's torus at several orbit positions, and one light inside the hole.
class TorusSilhouetteTest : public ::testing::TestWithParam<int> {
protected:
    // A negative parameter selects the light in the hole; other values are orbit times passed to
    // updateLight.
    void SetUp() override {
        if (GetParam() < 0) {
            light = Vector4(0, 0, 0.2f, 1);
        } else {
            // Earlier tests may have left the global light elsewhere, so it gets a fixed value
            // before updateLight runs.
            light = Vector4(5, 0, 4, 1);
            updateLight(GetParam());
        }
        extrudeVertices(torus.getVertices(), torus.getNumVertices(), light);
        markLitFaces(torus.getVertices(), torus.getFaces(), torus.getNumFaces(), light);
    }

    // Reads the lit flags that SetUp stored in the torus and keeps the quads in the order they are
    // reported.
    std::vector<SilhouetteQuad> selectQuads() const {
        std::vector<SilhouetteQuad> quads;
        forEachSilhouetteQuad(torus.getFaces(), torus.getEdges(), torus.getNumEdges(),
                              [&quads](const SilhouetteQuad& quad) { quads.push_back(quad); });
        return quads;
    }
};

TEST_P(TorusSilhouetteTest, OneQuadPerEdgeBetweenALitAndAnUnlitFace) {
    const Face* faces = torus.getFaces();
    const Edge* edges = torus.getEdges();
    int differing = 0;
    for (int i = 0; i < torus.getNumEdges(); ++i) {
        // Counted straight from the flags, independently of the selection code. Both face indices
        // are used unchecked, so the mesh must be closed, with two faces at each edge.
        if (faces[edges[i].f1].lit != faces[edges[i].f2].lit) ++differing;
    }
    const std::vector<SilhouetteQuad> quads = selectQuads();
    // Without this, a torus wholly lit or wholly unlit would pass with 0 equal to 0.
    EXPECT_GT(differing, 0);
    EXPECT_EQ(static_cast<int>(quads.size()), differing);
}

TEST_P(TorusSilhouetteTest, BothStencilPassesGetTheSameQuads) {
    const std::vector<SilhouetteQuad> first = selectQuads();
    const std::vector<SilhouetteQuad> second = selectQuads();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].a, second[i].a);
        EXPECT_EQ(first[i].b, second[i].b);
    }
}

// The lit faces' runs a -> b along the silhouette join into closed loops: every vertex is
// left as often as it is reached.
TEST_P(TorusSilhouetteTest, SilhouetteFormsClosedLoops) {
    // Missing entries start at 0. A loop 3 -> 7 -> 9 -> 3 adds and subtracts one at each vertex;
    // were the first run flipped to 7 -> 3, vertex 7 would end at 2 and vertex 3 at -2.
    std::map<int, int> balance;
    for (const SilhouetteQuad& quad : selectQuads()) {
        ++balance[quad.a];
        --balance[quad.b];
    }
    for (const auto& [vertex, count] : balance) EXPECT_EQ(count, 0) << "vertex " << vertex;
}

// Seen from outside the volume each quad is counter-clockwise: its normal points away from
// the lit face's third corner, which lies on the inner side of the volume's side.
TEST_P(TorusSilhouetteTest, QuadsFaceOutOfTheVolume) {
    const Vertex* vertices = torus.getVertices();
    const Face* faces = torus.getFaces();
    const Edge* edges = torus.getEdges();
    for (int i = 0; i < torus.getNumEdges(); ++i) {
        SilhouetteQuad quad;
        if (!findSilhouetteQuad(faces, edges[i], quad)) continue;
        const Face& litFace = faces[faces[edges[i].f1].lit ? edges[i].f1 : edges[i].f2];
        int third = -1;
        for (int corner : litFace.index) {
            if (corner != quad.a && corner != quad.b) third = corner;
        }
        // Stays -1 only if the lit face has no corner besides a and b; stopping here keeps -1 from
        // being used as an index below.
        ASSERT_NE(third, -1);
        const Vector4& a = vertices[quad.a].pos;
        const Vector4& b = vertices[quad.b].pos;
        const Vector4& r = vertices[third].pos;
        // Normal of the outline that goes from b to a and then out along a's extrusion. With b at
        // the origin, a = (1, 0, 0) and ext = (0, 0, -1) it is (0, 1, 0), so a third corner at (0,
        // -1, 0) gives a product of -1 and passes.
        const Vector3 side = cross(a - b, vertices[quad.a].ext);
        const Vector4 inward = r - b;
        EXPECT_LT(side & Vector3(inward.x, inward.y, inward.z), 0) << "edge " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(LightPositions, TorusSilhouetteTest,
                         ::testing::Values(0, 250, 1000, 3333, -1));

} // namespace
