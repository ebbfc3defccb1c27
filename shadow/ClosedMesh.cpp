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

bool checkVertices(const TriangleMesh& mesh, MeshCheck* check) {
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3& p = mesh.positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return fail(check, MeshFault::nonFinitePosition, -1, static_cast<int>(i));
        if (std::abs(p.x) > ClosedMesh::kMaxCoordinate || std::abs(p.y) > ClosedMesh::kMaxCoordinate ||
            std::abs(p.z) > ClosedMesh::kMaxCoordinate)
            return fail(check, MeshFault::coordinateTooLarge, -1, static_cast<int>(i));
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

// In double, scaled to a unit normal: a float cross product overflows from about 1e19 and
// underflows below 1e-19, which would leave the face lit or unlit whatever the light.
Vector4 facePlane(const Vector4* positions, const Triangle& triangle) {
    const Vector4& p0 = positions[triangle.index[0]];
    const Vector4& p1 = positions[triangle.index[1]];
    const Vector4& p2 = positions[triangle.index[2]];
    const double ax = double(p1.x) - p0.x, ay = double(p1.y) - p0.y, az = double(p1.z) - p0.z;
    const double bx = double(p2.x) - p0.x, by = double(p2.y) - p0.y, bz = double(p2.z) - p0.z;
    double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A face without area keeps the zero plane: no light is ever in front of it.
    if (!(length > 0)) return Vector4(0, 0, 0, 0);
    nx /= length, ny /= length, nz /= length;
    const double d = -(nx * p0.x + ny * p0.y + nz * p0.z);
    return Vector4(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz), static_cast<float>(d));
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

// In double too: the centre and the radius of coordinates near the limit exceed float's range
// while they are formed.
Bounds boundsOf(const std::vector<Vector4>& positions) {
    double lo[3] = {positions[0].x, positions[0].y, positions[0].z};
    double hi[3] = {lo[0], lo[1], lo[2]};
    for (const Vector4& p : positions) {
        const double c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
    Bounds b{};
    b.min = Vector3(float(lo[0]), float(lo[1]), float(lo[2]));
    b.max = Vector3(float(hi[0]), float(hi[1]), float(hi[2]));
    const double centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    b.centre = Vector3(float(centre[0]), float(centre[1]), float(centre[2]));
    double radiusSq = 0;
    for (const Vector4& p : positions) {
        // From the float centre, which is the one the users of the bounds see.
        const double dx = p.x - double(b.centre.x), dy = p.y - double(b.centre.y), dz = p.z - double(b.centre.z);
        radiusSq = std::max(radiusSq, dx * dx + dy * dy + dz * dz);
    }
    // A hair more, so that rounding never leaves a vertex outside the sphere; the absolute
    // part is the smallest mesh's own scale.
    b.radius = static_cast<float>(std::sqrt(radiusSq) * 1.0001 + 1e-36);
    return b;
}

// The largest side of the box.
float extentOf(const Bounds& b) {
    return std::max(b.max.x - b.min.x, std::max(b.max.y - b.min.y, b.max.z - b.min.z));
}

} // namespace

std::unique_ptr<ClosedMesh> ClosedMesh::build(const TriangleMesh& mesh, MeshCheck* check) {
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
                lookup.add(lo, hi);
            } else if (edges[found].f2 != -1) {
                fail(check, MeshFault::nonManifoldEdge, f, lo, hi);
                return nullptr;
            } else {
                edges[found].f2 = f;
                edges[found].rev2 = from > to;
            }
        }
    }
    for (const Edge& e : edges) {
        if (e.f2 == -1) {
            fail(check, MeshFault::openEdge, e.f1, e.vertex1, e.vertex2);
            return nullptr;
        }
    }
    for (const Edge& e : edges) {
        if (e.rev1 == e.rev2) {
            fail(check, MeshFault::inconsistentOrientation, e.f2, e.vertex1, e.vertex2);
            return nullptr;
        }
    }
    if (!(signedVolume6(closed->positions.data(), closed->triangles) > 0)) {
        fail(check, MeshFault::insideOut, -1);
        return nullptr;
    }

    closed->planes.reserve(numFaces);
    for (const Triangle& t : closed->triangles)
        closed->planes.push_back(facePlane(closed->positions.data(), t));
    closed->bounds = boundsOf(closed->positions);
    if (extentOf(closed->bounds) < kMinExtent) {
        fail(check, MeshFault::tooSmall, -1);
        return nullptr;
    }
    return closed;
}

} // namespace shadow
