/*
 * Turns a triangle list into a checked mesh with adjacency, planes and bounds, or reports the
 * first fault met. The order of the checks matters: sizes are bounded before they are cast to int,
 * corner indices are validated before they address positions or the edge lookup, and the volume is
 * measured only once every edge is known to join two opposed faces. Planes and bounds come last,
 * from a mesh that has passed everything. A refusal on the way returns null, and the partly filled
 * object is destroyed with its unique_ptr.
 */
#include "shadow/ClosedMesh.h"

#include <algorithm>
#include <cmath>

#include "mesh/internal/EdgeLookup.h"

namespace shadow {
namespace {

// Returns false so that a check can report and leave in one statement; build ignores the result
// and returns null itself.
bool fail(MeshCheck* check, MeshFault fault, int face, int vertex1 = -1, int vertex2 = -1) {
    if (check != nullptr) *check = MeshCheck{fault, face, vertex1, vertex2};
    return false;
}

// Covers vertices that no face uses as well, because boundsOf reads every position. The vertex
// number goes into vertex1 and the face stays -1.
bool checkVertices(const TriangleMesh& mesh, MeshCheck* check) {
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3& p = mesh.positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return fail(check, MeshFault::nonFinitePosition, -1, static_cast<int>(i));
    }
    return true;
}

bool checkFaces(const TriangleMesh& mesh, MeshCheck* check) {
    const int numVertices = static_cast<int>(mesh.positions.size());
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const int* index = mesh.triangles[f].index;
        const int face = static_cast<int>(f);
        for (int corner = 0; corner < 3; ++corner) {
            if (index[corner] < 0 || index[corner] >= numVertices)
                return fail(check, MeshFault::indexOutOfRange, face);
        }
        // Compares indices, not positions. A repeated index would give the face an edge from a
        // vertex to itself.
        if (index[0] == index[1] || index[1] == index[2] || index[2] == index[0])
            return fail(check, MeshFault::repeatedVertex, face);
    }
    return true;
}

// Chooses d so that n.p0 + d = 0. The corners (0,0,2), (1,0,2), (0,1,2) give n = (0,0,1) and d =
// -2, so a point at height 5 evaluates to 3, on the outer side.
Vector4 facePlane(const Vector4* positions, const Triangle& triangle) {
    const Vector4& p0 = positions[triangle.index[0]];
    const Vector3 n = cross(positions[triangle.index[1]] - p0, positions[triangle.index[2]] - p0);
    return Vector4(n.x, n.y, n.z, -(n.x * p0.x + n.y * p0.y + n.z * p0.z));
}

// Six times the enclosed volume, summed in double: positive when the faces point outwards.
double signedVolume6(const Vector4* positions, const std::vector<Triangle>& triangles) {
    double sum = 0;
    for (const Triangle& t : triangles) {
        const Vector4& a = positions[t.index[0]];
        const Vector4& b = positions[t.index[1]];
        const Vector4& c = positions[t.index[2]];
        // The determinant of the three corners, six times the signed volume of the tetrahedron
        // they form with the origin. The parts outside the mesh cancel only because it is closed.
        // The corners (1,0,0), (0,1,0), (0,0,1) contribute 1.
        sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
               double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
               double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    }
    return sum;
}

Bounds boundsOf(const std::vector<Vector4>& positions) {
    Bounds b{};
    // Needs at least one position. build has made sure of that, since a mesh with a triangle whose
    // indices are in range has vertices.
    b.min = Vector3(positions[0].x, positions[0].y, positions[0].z);
    b.max = b.min;
    for (const Vector4& p : positions) {
        b.min = Vector3(std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z));
        b.max = Vector3(std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z));
    }
    b.centre = Vector3((b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, (b.min.z + b.max.z) / 2);
    float radiusSq = 0;
    for (const Vector4& p : positions) {
        const Vector3 d(p.x - b.centre.x, p.y - b.centre.y, p.z - b.centre.z);
        radiusSq = std::max(radiusSq, d.lengthSq());
    }
    // A hair more, so that rounding never leaves a vertex outside the sphere.
    b.radius = std::sqrt(radiusSq) * 1.0001f + 1e-6f;
    return b;
}

} // namespace

std::unique_ptr<ClosedMesh> ClosedMesh::build(const TriangleMesh& mesh, MeshCheck* check) {
    // Clears what an earlier call left in check, so that it reads none after a success.
    if (check != nullptr) *check = MeshCheck{};
    if (mesh.triangles.empty()) {
        fail(check, MeshFault::noTriangles, -1);
        return nullptr;
    }
    if (mesh.triangles.size() > static_cast<std::size_t>(kMaxTriangles) ||
        mesh.positions.size() > static_cast<std::size_t>(kMaxVertices)) {
        fail(check, MeshFault::tooLarge, -1);
        return nullptr;
    }
    if (!checkVertices(mesh, check) || !checkFaces(mesh, check)) return nullptr;

    std::unique_ptr<ClosedMesh> closed(new ClosedMesh);
    const int numVertices = static_cast<int>(mesh.positions.size());
    const int numFaces = static_cast<int>(mesh.triangles.size());
    closed->positions.reserve(numVertices);
    for (const Vector3& p : mesh.positions) closed->positions.emplace_back(p.x, p.y, p.z, 1.0f);
    closed->triangles = mesh.triangles;

    // A closed mesh has exactly three half-edges per face, two per edge.
    std::vector<Edge>& edges = closed->edges;
    // Twelve faces reserve 21 entries for the 18 edges of a closed mesh. An open mesh can need
    // more; the vector then reallocates, which does no harm because edges are addressed by index.
    edges.reserve(static_cast<std::size_t>(numFaces) / 2 * 3 + 3);
    EdgeLookup lookup(numVertices, numFaces / 2 * 3 + 3);
    for (int f = 0; f < numFaces; ++f) {
        const int* index = closed->triangles[f].index;
        for (int corner = 0; corner < 3; ++corner) {
            const int from = index[corner];
            const int to = index[(corner + 1) % 3];
            const int lo = std::min(from, to);
            const int hi = std::max(from, to);
            const int found = lookup.find(edges.data(), lo, hi);
            if (found == -1) {
                edges.push_back(Edge{lo, hi, f, -1, from > to, false});
                // Must follow each push_back, or the indices the lookup hands out stop matching
                // the places in edges.
                lookup.add(lo);
            } else if (edges[found].f2 != -1) {
                fail(check, MeshFault::nonManifoldEdge, f, lo, hi);
                return nullptr;
            } else {
                edges[found].f2 = f;
                edges[found].rev2 = from > to;
            }
        }
    }
    // Has to wait until all faces are entered: before that, a missing second face may just not
    // have been reached.
    for (const Edge& e : edges) {
        if (e.f2 == -1) {
            fail(check, MeshFault::openEdge, e.f1, e.vertex1, e.vertex2);
            return nullptr;
        }
    }
    for (const Edge& e : edges) {
        // Neighbours with the same winding walk their shared edge in opposite directions: if one
        // goes 3 to 7 (false), the other must go 7 to 3 (true).
        if (e.rev1 == e.rev2) {
            fail(check, MeshFault::inconsistentOrientation, e.f2, e.vertex1, e.vertex2);
            return nullptr;
        }
    }
    // A volume of exactly zero is refused along with a negative one.
    if (!(signedVolume6(closed->positions.data(), closed->triangles) > 0)) {
        fail(check, MeshFault::insideOut, -1);
        return nullptr;
    }

    // Pushed in triangle order, so planes[f] belongs to face f and the f1 and f2 of an edge index
    // it directly.
    closed->planes.reserve(numFaces);
    for (const Triangle& t : closed->triangles)
        closed->planes.push_back(facePlane(closed->positions.data(), t));
    closed->bounds = boundsOf(closed->positions);
    return closed;
}

} // namespace shadow
