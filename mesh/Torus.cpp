/*
 * Builds the torus mesh as a grid of rings by sides that wraps both ways. The constructor's order
 * matters: faces take their normals from vertex positions, and edges come from the finished face
 * indices. Each face offers its three sides to addEdge, which either records a new edge or joins
 * the face to one already recorded.
 */
#include "mesh/Torus.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <new>

#include "base/Check.h"
#include "mesh/internal/EdgeLookup.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// Every count, up to the edge capacity of six entries per grid cell, must be an int.
void requireIndexableCounts(int rings, int sides) {
    if (rings < 0 || sides < 0) throw std::bad_array_new_length();
    if (static_cast<int64_t>(rings) * sides * 6 > INT_MAX) throw std::bad_array_new_length();
}

} // namespace

Torus::Torus(float tubeRadius, float centreRadius, int rings, int sides)
    : rings(rings), sides(sides) {
    requireIndexableCounts(rings, sides);
    vertices.reset(new Vertex[static_cast<size_t>(rings) * sides]);
    faces.reset(new Face[static_cast<size_t>(rings) * sides * 2]);
    buildVertices(tubeRadius, centreRadius);
    buildFaces();
    buildEdges();
}

Torus::~Torus() = default;

int Torus::vertexIndex(int ring, int side) const {
    // The modulo closes the grid: with 4 rings of 3 sides, vertexIndex(4, 3) is vertex 0 again.
    return (ring % rings) * sides + (side % sides);
}

void Torus::buildVertices(float r1, float r2) {
    // Avoids dividing by zero; the face and edge loops then have nothing to do either.
    if (rings == 0 || sides == 0) return;
    const float dA = kTwoPi / rings;
    const float dB = kTwoPi / sides;
    const float invRings = 1.0f / rings;
    const float invSides = 1.0f / sides;
    int k = 0;
    for (int i = 0; i < rings; ++i) {
        const float a = i * dA;
        const float ca = std::cos(a);
        const float sa = std::sin(a);
        for (int j = 0; j < sides; ++j) {
            const float b = j * dB;
            const float cb = std::cos(b);
            const float sb = std::sin(b);
            const float rho = r1 * cb + r2;
            Vertex& v = vertices[k];
            // The minus on sa makes rings advance clockwise seen from +z; the tangent below is
            // this position's derivative by a, so the signs must change together.
            v.pos = Vector4(ca * rho, -sa * rho, r1 * sb, 1);
            v.tex = Vector2(j * invSides, i * invRings);
            v.t = Vector3(-sa * rho, -ca * rho, 0);
            // The root equals |rho|, which stays above zero while the tube is thinner than the
            // centre radius.
            v.t *= 1.0f / std::sqrt((sa * rho) * (sa * rho) + (ca * rho) * (ca * rho));
            v.n = Vector3(ca * cb, -sa * cb, sb);
            // Already unit length, as n and t are perpendicular unit vectors.
            v.b = cross(v.n, v.t);
            ++k;
        }
    }
    numVertices = k;
}

void Torus::buildFaces() {
    int index = 0;
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < sides; ++j) {
            Face& lower = faces[index];
            lower.index[0] = vertexIndex(i, j);
            lower.index[1] = vertexIndex(i + 1, j + 1);
            lower.index[2] = vertexIndex(i + 1, j);
            Face& upper = faces[index + 1];
            upper.index[0] = vertexIndex(i, j);
            upper.index[1] = vertexIndex(i, j + 1);
            upper.index[2] = vertexIndex(i + 1, j + 1);
            for (Face* face : {&lower, &upper}) {
                const Vector4& p0 = vertices[face->index[0]].pos;
                face->n = cross(vertices[face->index[1]].pos - p0,
                                vertices[face->index[2]].pos - p0);
            }
            // Tests the winding against the outward vertex normal; a triangle without area fails
            // too, since its normal is zero.
            SHADOWKIT_CHECK_TEXT((lower.n & vertices[lower.index[0]].n) > 0,
                                 "(faces [index].n & vertices [faces[index].index [0]].n) > 0");
            SHADOWKIT_CHECK_TEXT(
                (upper.n & vertices[upper.index[0]].n) > 0,
                "(faces [index+1].n & vertices [faces[index+1].index [0]].n) > 0");
            index += 2;
        }
    }
    numFaces = index;
}

void Torus::buildEdges() {
    // Room for every face side unshared, so addEdge cannot run past the end; a 3 by 3 torus gets
    // 54 slots and fills 27.
    edges.reset(new Edge[static_cast<size_t>(numFaces) * 3]);
    numEdges = 0;
    // A closed torus has three edges per grid cell.
    edgeLookup.reset(new EdgeLookup(numVertices, numFaces / 2 * 3));
    for (int f = 0; f < numFaces; ++f) {
        const int* index = faces[f].index;
        addEdge(index[0], index[1], f);
        addEdge(index[1], index[2], f);
        addEdge(index[2], index[0], f);
    }
    edgeLookup.reset();
}

void Torus::addEdge(int from, int to, int face) {
    const int lo = from < to ? from : to;
    const int hi = from < to ? to : from;
    // Face 0, 4, 3 runs 0 to 4 forwards, but 4 to 3 is stored as 3, 4 and marked reversed.
    const bool reversed = from > to;
    const int i = edgeLookup->find(edges.get(), lo, hi);
    if (i != -1) {
        // A third face on the same vertex pair stops here instead of overwriting the second.
        SHADOWKIT_CHECK_TEXT(edges[i].f2 == -1, "edges [i].f2 == -1");
        edges[i].f2 = face;
        edges[i].rev2 = reversed;
        return;
    }
    // The slot number must match the lookup's own count, so each slot filled needs exactly one
    // add.
    Edge& added = edges[numEdges];
    added.vertex1 = lo;
    added.vertex2 = hi;
    added.f1 = face;
    added.rev1 = reversed;
    added.f2 = -1;
    added.rev2 = false;
    edgeLookup->add(lo, hi);
    ++numEdges;
}
