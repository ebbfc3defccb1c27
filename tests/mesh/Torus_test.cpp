/*
 * Builds tori of several grid sizes and checks their vertices, faces and edges against values
 * worked out here independently. Vertices are stored ring by ring, each grid cell owns two
 * consecutive faces, and the edge list follows from walking the faces in order, so the later
 * checks depend on the numbering that the earlier ones establish. The edge tests look at the list
 * from two sides: as a closed surface, and as the exact output of a plain reference builder. The
 * last tests cover parameters for which the constructor ends the process.
 */
#include "mesh/Torus.h"

#include <cmath>
#include <new>
#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace {

constexpr float kTolerance = 1e-5f;

// A tolerance of 0 demands exact values. Failures here are not fatal, so a caller's loop goes on
// after one.
void expectNear(const Vector3& v, float x, float y, float z, float tolerance = kTolerance) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

struct Size {
    float tubeRadius, centreRadius;
    int rings, sides;
};

const Size sizes[] = {
    {0.6f, 1.5f, 30, 30}, // the demo's torus
    {0.6f, 1.5f, 3, 3},   // the smallest that closes properly
    {0.2f, 1.0f, 4, 7},
    {1.0f, 1.1f, 13, 5},  // fat tube, few sides
    {0.3f, 2.0f, 60, 41},
};

std::string describe(const Size& s) {
    return testing::PrintToString(s.rings) + "x" + testing::PrintToString(s.sides);
}

// Each grid cell contributes one vertex, two triangles and three edges: two sides of the cell and
// its diagonal. A 30x30 torus has 900, 1800 and 2700 of them, and vertices - edges + faces is 0,
// as it must be for a torus.
TEST(TorusCounts, MatchTheGrid) {
    for (const Size& s : sizes) {
        SCOPED_TRACE(describe(s));
        Torus torus(s.tubeRadius, s.centreRadius, s.rings, s.sides);
        EXPECT_EQ(torus.getNumVertices(), s.rings * s.sides);
        EXPECT_EQ(torus.getNumFaces(), 2 * s.rings * s.sides);
        EXPECT_EQ(torus.getNumEdges(), 3 * s.rings * s.sides);
    }
}

// A zero count is accepted and gives an empty torus, unlike the negative counts of the next test.
TEST(TorusCounts, EmptyGridBuildsNothing) {
    Torus noRings(0.6f, 1.5f, 0, 30);
    EXPECT_EQ(noRings.getNumVertices(), 0);
    EXPECT_EQ(noRings.getNumFaces(), 0);
    EXPECT_EQ(noRings.getNumEdges(), 0);
    Torus noSides(0.6f, 1.5f, 30, 0);
    EXPECT_EQ(noSides.getNumFaces(), 0);
}

TEST(TorusCounts, UnindexableSizesThrowBeforeAllocating) {
    EXPECT_THROW(Torus(0.6f, 1.5f, -1, 30), std::bad_array_new_length);
    EXPECT_THROW(Torus(0.6f, 1.5f, 30, -5), std::bad_array_new_length);
    // 400 million vertices and 1.2 billion edges would each still fit in an int, so the accepted
    // limit is tighter than the counts alone would make it.
    EXPECT_THROW(Torus(0.6f, 1.5f, 20000, 20000), std::bad_array_new_length);
    // The product is 2 to the 60th. Cut to 32 bits it would be 0 and look like an empty grid, so
    // the size has to be judged without wrapping.
    EXPECT_THROW(Torus(0.6f, 1.5f, 1 << 30, 1 << 30), std::bad_array_new_length);
}

TEST(TorusDemoSize, KnownVertices) {
    Torus torus(0.6f, 1.5f, 30, 30);
    const Vertex* v = torus.getVertices();
    // Ring 0, side 0 lies at 1.5 + 0.6 on the x axis. The binormal is the cross product of normal
    // and tangent: (1, 0, 0) x (0, -1, 0) = (0, 0, -1).
    EXPECT_FLOAT_EQ(v[0].pos.x, 2.1f);
    EXPECT_FLOAT_EQ(v[0].pos.y, 0);
    EXPECT_FLOAT_EQ(v[0].pos.z, 0);
    EXPECT_FLOAT_EQ(v[0].pos.w, 1);
    EXPECT_FLOAT_EQ(v[0].tex.x, 0);
    EXPECT_FLOAT_EQ(v[0].tex.y, 0);
    expectNear(v[0].n, 1, 0, 0, 0);
    expectNear(v[0].t, 0, -1, 0, 0);
    expectNear(v[0].b, 0, 0, -1, 0);

    // One step is 12 degrees. Vertex 1 moves round the tube: x = 1.5 + 0.6 cos 12 and z = 0.6 sin
    // 12. Vertex 30 starts ring 1: x = 2.1 cos 12 and y = -2.1 sin 12.
    EXPECT_NEAR(v[1].pos.x, 2.0868886f, kTolerance);
    EXPECT_FLOAT_EQ(v[1].pos.y, 0);
    EXPECT_NEAR(v[1].pos.z, 0.1247470f, kTolerance);
    EXPECT_FLOAT_EQ(v[1].pos.w, 1);
    EXPECT_NEAR(v[30].pos.x, 2.0541100f, kTolerance);
    EXPECT_NEAR(v[30].pos.y, -0.4366146f, kTolerance);
    EXPECT_FLOAT_EQ(v[30].pos.z, 0);
    EXPECT_FLOAT_EQ(v[30].pos.w, 1);
}

TEST(TorusDemoSize, KnownFacesAndFirstEdges) {
    Torus torus(0.6f, 1.5f, 30, 30);
    const Face* f = torus.getFaces();
    EXPECT_EQ(f[0].index[0], 0);
    EXPECT_EQ(f[0].index[1], 31);
    EXPECT_EQ(f[0].index[2], 30);
    EXPECT_EQ(f[1].index[0], 0);
    EXPECT_EQ(f[1].index[1], 1);
    EXPECT_EQ(f[1].index[2], 31);

    struct ExpectedEdge {
        int vertex1, vertex2, f1;
        bool rev1;
        int f2;
        bool rev2;
    };
    // Edges are listed as they are first met, with the lower vertex first; rev tells that the face
    // runs from the higher to the lower. Face 0 (0, 31, 30) opens the first three. Face 1 (0, 1,
    // 31) opens the fourth and closes the first, running from 31 to 0. The fourth is closed by
    // face 1740, in the last ring, whose far side wraps round to ring 0.
    const ExpectedEdge first[] = {
        {0, 31, 0, false, 1, true},
        {30, 31, 0, true, 61, false},
        {0, 30, 0, true, 59, false},
        {0, 1, 1, false, 1740, true},
    };
    const Edge* e = torus.getEdges();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e[i].vertex1, first[i].vertex1);
        EXPECT_EQ(e[i].vertex2, first[i].vertex2);
        EXPECT_EQ(e[i].f1, first[i].f1);
        EXPECT_EQ(e[i].rev1, first[i].rev1);
        EXPECT_EQ(e[i].f2, first[i].f2);
        EXPECT_EQ(e[i].rev2, first[i].rev2);
    }
}

TEST(TorusVertices, PositionsTexturesAndTangentFrames) {
    for (const Size& s : sizes) {
        SCOPED_TRACE(describe(s));
        Torus torus(s.tubeRadius, s.centreRadius, s.rings, s.sides);
        const Vertex* vertices = torus.getVertices();
        for (int i = 0; i < s.rings; ++i) {
            for (int j = 0; j < s.sides; ++j) {
                const Vertex& v = vertices[i * s.sides + j];
                const double a = 2 * M_PI * i / s.rings, b = 2 * M_PI * j / s.sides;
                // The distance from the z axis at side angle b: tube plus centre radius on the
                // outside, and their difference on the inside.
                const double rho = s.tubeRadius * std::cos(b) + s.centreRadius;
                ASSERT_NEAR(v.pos.x, std::cos(a) * rho, 1e-5);
                // The minus sign makes the rings advance clockwise when seen from positive z. The
                // tangent and the winding of the faces depend on this direction.
                ASSERT_NEAR(v.pos.y, -std::sin(a) * rho, 1e-5);
                ASSERT_NEAR(v.pos.z, s.tubeRadius * std::sin(b), 1e-5);
                ASSERT_EQ(v.pos.w, 1);
                // The coordinates stop one step short of 1, at 29/30 for 30 sides, because no
                // vertex is repeated at the seam.
                ASSERT_NEAR(v.tex.x, static_cast<double>(j) / s.sides, 1e-6);
                ASSERT_NEAR(v.tex.y, static_cast<double>(i) / s.rings, 1e-6);
                ASSERT_NEAR(v.n.length(), 1, 1e-5);
                ASSERT_NEAR(v.t.length(), 1, 1e-5);
                ASSERT_EQ(v.t.z, 0);
                ASSERT_NEAR(v.n & v.t, 0, 1e-5);
                const Vector3 b3 = cross(v.n, v.t);
                // Exact equality is meant: the binormal must be this very cross product of the
                // stored normal and tangent, not one recomputed from the angles.
                ASSERT_EQ(v.b.x, b3.x);
                ASSERT_EQ(v.b.y, b3.y);
                ASSERT_EQ(v.b.z, b3.z);
                // The normal points from the tube's centre line to the surface.
                const Vector3 centre(static_cast<float>(std::cos(a) * s.centreRadius),
                                     static_cast<float>(-std::sin(a) * s.centreRadius), 0);
                Vector3 outward(v.pos.x - centre.x, v.pos.y - centre.y, v.pos.z - centre.z);
                // Dividing by the tube radius enlarges rounding errors, fivefold for a radius of
                // 0.2, hence the wider tolerance below.
                outward /= s.tubeRadius;
                expectNear(outward, v.n.x, v.n.y, v.n.z, 1e-4f);
                // The tangent follows the main circle towards increasing ring angle.
                ASSERT_NEAR(v.t.x, -std::sin(a), 1e-5);
                ASSERT_NEAR(v.t.y, -std::cos(a), 1e-5);
            }
        }
    }
}

TEST(TorusFaces, IndicesNormalsAndOrientation) {
    for (const Size& s : sizes) {
        SCOPED_TRACE(describe(s));
        Torus torus(s.tubeRadius, s.centreRadius, s.rings, s.sides);
        const Vertex* v = torus.getVertices();
        const Face* faces = torus.getFaces();
        // Wraps ring and side separately, so the strip after the last ring or side meets vertex 0
        // of that direction again.
        auto at = [&](int ring, int side) { return (ring % s.rings) * s.sides + side % s.sides; };
        for (int i = 0; i < s.rings; ++i) {
            for (int j = 0; j < s.sides; ++j) {
                // Both triangles of a cell share the diagonal from (i, j) to (i + 1, j + 1).
                const Face& lower = faces[2 * (i * s.sides + j)];
                const Face& upper = faces[2 * (i * s.sides + j) + 1];
                ASSERT_EQ(lower.index[0], at(i, j));
                ASSERT_EQ(lower.index[1], at(i + 1, j + 1));
                ASSERT_EQ(lower.index[2], at(i + 1, j));
                ASSERT_EQ(upper.index[0], at(i, j));
                ASSERT_EQ(upper.index[1], at(i, j + 1));
                ASSERT_EQ(upper.index[2], at(i + 1, j + 1));
            }
        }
        for (int f = 0; f < torus.getNumFaces(); ++f) {
            const Face& face = faces[f];
            const Vector4 &p0 = v[face.index[0]].pos, &p1 = v[face.index[1]].pos,
                          &p2 = v[face.index[2]].pos;
            // The face normal is not normalized; its length is twice the triangle's area. Only its
            // direction matters for the check against the corner normals.
            const Vector3 n = cross(p1 - p0, p2 - p0);
            ASSERT_EQ(face.n.x, n.x);
            ASSERT_EQ(face.n.y, n.y);
            ASSERT_EQ(face.n.z, n.z);
            // Counter-clockwise from outside: the normal agrees with every corner's normal.
            for (int corner = 0; corner < 3; ++corner)
                ASSERT_GT(face.n & v[face.index[corner]].n, 0) << "face " << f;
        }
    }
}

TEST(TorusFaces, ClosingStripReusesTheFirstVertices) {
    Torus torus(0.6f, 1.5f, 30, 30);
    const Vertex* v = torus.getVertices();
    // The lower face of ring 29, side 5. Its far corners are shared with ring 0, so tex.y goes
    // from 29/30 back to 0 and not on to 1.
    const Face& lastRing = torus.getFaces()[2 * (29 * 30 + 5)];
    EXPECT_EQ(lastRing.index[1], 6); // ring 30 is ring 0
    EXPECT_FLOAT_EQ(v[lastRing.index[0]].tex.y, 29.0f / 30);
    EXPECT_FLOAT_EQ(v[lastRing.index[1]].tex.y, 0);
    // The upper face of ring 4, side 29, whose second corner wraps to vertex 120, the first of the
    // same ring.
    const Face& lastSide = torus.getFaces()[2 * (4 * 30 + 29) + 1];
    EXPECT_EQ(lastSide.index[1], 4 * 30); // side 30 is side 0
    EXPECT_FLOAT_EQ(v[lastSide.index[0]].tex.x, 29.0f / 30);
    EXPECT_FLOAT_EQ(v[lastSide.index[1]].tex.x, 0);
}

// The direction in which a face runs along the edge (lo, hi): +1 from lo to hi, -1 from hi
// to lo, 0 when the face does not hold that edge.
int runAlong(const Face& face, int lo, int hi) {
    for (int corner = 0; corner < 3; ++corner) {
        // The remainder closes the triangle, pairing corner 2 with corner 0.
        const int from = face.index[corner], to = face.index[(corner + 1) % 3];
        if (from == lo && to == hi) return 1;
        if (from == hi && to == lo) return -1;
    }
    return 0;
}

// A closed surface needs exactly two faces at each edge and three edges at each face. For n cells
// that is 2 * 3n edge sides against 3 * 2n face sides.
TEST(TorusEdges, ClosedManifoldAdjacency) {
    for (const Size& s : sizes) {
        SCOPED_TRACE(describe(s));
        Torus torus(s.tubeRadius, s.centreRadius, s.rings, s.sides);
        const Face* faces = torus.getFaces();
        const Edge* edges = torus.getEdges();
        std::set<std::pair<int, int>> seen;
        std::vector<int> edgesPerFace(torus.getNumFaces(), 0);
        for (int i = 0; i < torus.getNumEdges(); ++i) {
            const Edge& e = edges[i];
            // Keeping the lower vertex first gives each edge one spelling, so the set below
            // catches an edge that is recorded twice in opposite directions.
            ASSERT_LT(e.vertex1, e.vertex2);
            ASSERT_GE(e.vertex1, 0);
            ASSERT_LT(e.vertex2, torus.getNumVertices());
            ASSERT_TRUE(seen.insert({e.vertex1, e.vertex2}).second) << "duplicate edge " << i;
            // -1 stands for a face not yet found; none may remain on a closed surface.
            ASSERT_NE(e.f1, -1);
            ASSERT_NE(e.f2, -1);
            ASSERT_NE(e.f1, e.f2);
            // Two neighbours with the same winding run along their common edge in opposite
            // directions, so exactly one of them is reversed.
            ASSERT_NE(e.rev1, e.rev2);
            ASSERT_LT(e.f1, e.f2); // f1 is the face that came first
            ASSERT_EQ(runAlong(faces[e.f1], e.vertex1, e.vertex2), e.rev1 ? -1 : 1);
            ASSERT_EQ(runAlong(faces[e.f2], e.vertex1, e.vertex2), e.rev2 ? -1 : 1);
            ++edgesPerFace[e.f1];
            ++edgesPerFace[e.f2];
        }
        for (int f = 0; f < torus.getNumFaces(); ++f) ASSERT_EQ(edgesPerFace[f], 3) << f;
    }
}

// The straightforward edge builder: a linear scan of the recorded edges for every corner
// pair of every face. The torus must produce exactly this list.
std::vector<Edge> linearScanEdges(const Face* faces, int numFaces) {
    std::vector<Edge> edges;
    // The first face to bring a vertex pair opens the edge, and the second completes it. A third
    // would overwrite f2, which the expectation inside reports.
    auto add = [&](int from, int to, int face) {
        const int lo = std::min(from, to), hi = std::max(from, to);
        for (Edge& e : edges) {
            if (e.vertex1 == lo && e.vertex2 == hi) {
                EXPECT_EQ(e.f2, -1);
                e.f2 = face;
                e.rev2 = from > to;
                return;
            }
        }
        edges.push_back(Edge{lo, hi, face, -1, from > to, false});
    };
    for (int f = 0; f < numFaces; ++f) {
        // The order of these three calls decides the order of new edges, and with it the list the
        // torus has to match.
        add(faces[f].index[0], faces[f].index[1], f);
        add(faces[f].index[1], faces[f].index[2], f);
        add(faces[f].index[2], faces[f].index[0], f);
    }
    return edges;
}

// The scan takes quadratic time: the 60x41 torus makes 14760 lookups in a list that grows to 7380
// edges. Much larger sizes in the table would slow this test noticeably.
TEST(TorusEdges, SameOrderAndResultsAsALinearScan) {
    for (const Size& s : sizes) {
        SCOPED_TRACE(describe(s));
        Torus torus(s.tubeRadius, s.centreRadius, s.rings, s.sides);
        const std::vector<Edge> expected = linearScanEdges(torus.getFaces(), torus.getNumFaces());
        ASSERT_EQ(torus.getNumEdges(), static_cast<int>(expected.size()));
        const Edge* edges = torus.getEdges();
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(edges[i].vertex1, expected[i].vertex1) << i;
            ASSERT_EQ(edges[i].vertex2, expected[i].vertex2) << i;
            ASSERT_EQ(edges[i].f1, expected[i].f1) << i;
            ASSERT_EQ(edges[i].f2, expected[i].f2) << i;
            ASSERT_EQ(edges[i].rev1, expected[i].rev1) << i;
            ASSERT_EQ(edges[i].rev2, expected[i].rev2) << i;
        }
    }
}

// The accessors must hand out the torus's own arrays, not copies, or the second call would not see
// what was written through the first. A 3x3 torus has 9 vertices and 18 faces, so both indices are
// in range.
TEST(TorusScratch, ExtAndLitAreWritableThroughTheAccessors) {
    Torus torus(0.6f, 1.5f, 3, 3);
    torus.getVertices()[4].ext = Vector4(1, 2, 3, 0);
    torus.getFaces()[7].lit = true;
    EXPECT_EQ(torus.getVertices()[4].ext.y, 2);
    EXPECT_TRUE(torus.getFaces()[7].lit);
}

// Four for pos, two for tex, three each for t, b and n, and four for ext.
static_assert(sizeof(Vertex) == 19 * sizeof(float), "Vertex is nineteen floats");

// Parameters outside rings >= 3, sides >= 3, tubeRadius < centreRadius break the
// construction's own invariants, which end the process with the failed check's text.
using TorusDeathTest = testing::Test;

// With two rings the vertex normals lie in the same plane as all the vertices, while the face
// normals stand at right angles to it, so their product does not come out above 0 everywhere.
// EXPECT_DEATH runs the constructor in a child process, so the test itself survives.
TEST_F(TorusDeathTest, TwoRingsOrTwoSidesFlattenTheFaces) {
    // The two circles of vertices lie in one plane, so the face check fails before any edge
    // could meet a third face.
    const char* faceCheck = "check failed: \\(faces \\[index(\\+1)?\\]\\.n & vertices";
    EXPECT_DEATH(Torus(0.6f, 1.5f, 2, 30), faceCheck);
    EXPECT_DEATH(Torus(0.6f, 1.5f, 30, 2), faceCheck);
    EXPECT_DEATH(Torus(0.6f, 1.5f, 2, 2), faceCheck);
}

// With a tube of 1.5 round a centre line of 0.6, the distance 1.5 cos b + 0.6 turns negative on
// the inner side, and vertices cross the axis. With one ring, the next ring is the same one, so
// the first and last corners of a lower face coincide and the very first face fails; that is why
// its pattern has no index+1.
TEST_F(TorusDeathTest, InwardNormalsFailTheFaceCheck) {
    // A tube wider than the centre line turns the inner faces inside out.
    EXPECT_DEATH(Torus(1.5f, 0.6f, 30, 30),
                 "check failed: \\(faces \\[index(\\+1)?\\]\\.n & vertices "
                 "\\[faces\\[index(\\+1)?\\]\\.index \\[0\\]\\]\\.n\\) > 0");
    // One ring: every face is degenerate, its normal zero.
    EXPECT_DEATH(Torus(0.6f, 1.5f, 1, 30),
                 "check failed: \\(faces \\[index\\]\\.n & vertices "
                 "\\[faces\\[index\\]\\.index \\[0\\]\\]\\.n\\) > 0");
}

} // namespace
