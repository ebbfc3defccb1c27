/*
 * Generates closed test shapes (a sphere, a cube and a torus knot) with faces wound
 * counter-clockwise seen from outside for positive sizes, and three variants that each break one
 * rule of ClosedMesh::build. The round shapes lay their vertices out ring by ring and address them
 * through small index functions that wrap at the seam. Each variant takes a finished shape and
 * alters its triangle list.
 */
#include "shadow/MeshShapes.h"

#include <cmath>
#include <utility>

namespace shadow {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The corners must go round the quad in order. The first triangle walks the diagonal from c to a
// and the second from a to c, so the pair is consistently oriented.
void addQuad(TriangleMesh& mesh, int a, int b, int c, int d) {
    mesh.triangles.push_back(Triangle{{a, b, c}});
    mesh.triangles.push_back(Triangle{{a, c, d}});
}

struct Point {
    double x, y, z;
};

// While t runs through one full turn, the point circles the z axis twice and its radius (0.55 to
// 1.45) and height swing three times, which makes a trefoil knot.
Point knotPoint(double t) {
    const double ring = 1.0 + 0.45 * std::cos(3 * t);
    return Point{ring * std::cos(2 * t), ring * std::sin(2 * t), 0.45 * std::sin(3 * t)};
}

Point minus(const Point& a, const Point& b) { return Point{a.x - b.x, a.y - b.y, a.z - b.z}; }

Point crossOf(const Point& a, const Point& b) {
    return Point{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Point unit(const Point& p) {
    const double length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return Point{p.x / length, p.y / length, p.z / length};
}

} // namespace

TriangleMesh makeSphere(float radius, int slices, int stacks) {
    TriangleMesh mesh;
    mesh.positions.emplace_back(0.0f, 0.0f, radius);
    for (int i = 1; i < stacks; ++i) {
        const double theta = kTwoPi / 2 * i / stacks;
        for (int j = 0; j < slices; ++j) {
            const double phi = kTwoPi * j / slices;
            mesh.positions.emplace_back(static_cast<float>(radius * std::sin(theta) * std::cos(phi)),
                                        static_cast<float>(radius * std::sin(theta) * std::sin(phi)),
                                        static_cast<float>(radius * std::cos(theta)));
        }
    }
    const int south = static_cast<int>(mesh.positions.size());
    mesh.positions.emplace_back(0.0f, 0.0f, -radius);
    // Rings count from 1, after the pole at index 0. With 8 slices, ring(2, 8) is 1 + 8 + 0 = 9,
    // the same vertex as ring(2, 0).
    auto ring = [slices](int i, int j) { return 1 + (i - 1) * slices + j % slices; };
    for (int j = 0; j < slices; ++j) mesh.triangles.push_back(Triangle{{0, ring(1, j), ring(1, j + 1)}});
    // With 2 stacks this loop does not run, and the two caps meet on the single ring.
    for (int i = 1; i + 1 < stacks; ++i) {
        for (int j = 0; j < slices; ++j)
            addQuad(mesh, ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j + 1));
    }
    // Takes j + 1 before j, the reverse of the north cap, because this cap is seen from below.
    for (int j = 0; j < slices; ++j)
        mesh.triangles.push_back(Triangle{{south, ring(stacks - 1, j + 1), ring(stacks - 1, j)}});
    return mesh;
}

TriangleMesh makeCube(float h) {
    TriangleMesh mesh;
    // Vertex i has x = +h when bit 0 is set, y when bit 1, z when bit 2.
    for (int i = 0; i < 8; ++i)
        mesh.positions.emplace_back(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h);
    addQuad(mesh, 0, 2, 3, 1); // -z
    addQuad(mesh, 4, 5, 7, 6); // +z
    addQuad(mesh, 0, 1, 5, 4); // -y
    addQuad(mesh, 2, 6, 7, 3); // +y
    addQuad(mesh, 0, 4, 6, 2); // -x
    addQuad(mesh, 1, 3, 7, 5); // +x
    return mesh;
}

TriangleMesh makeTorusKnot(float scale, int segments, int sides) {
    TriangleMesh mesh;
    const double tube = 0.18;
    for (int i = 0; i < segments; ++i) {
        const double t = kTwoPi * i / segments;
        const double dt = 1e-4;
        const Point c = knotPoint(t);
        // A central difference; unit removes the length, so dividing by 2 * dt is unnecessary.
        const Point tangent = unit(minus(knotPoint(t + dt), knotPoint(t - dt)));
        // The knot never runs parallel to its own radius vector, so this frame never folds.
        const Point normal = unit(crossOf(tangent, crossOf(c, tangent)));
        // Already of unit length, since tangent and normal are perpendicular unit vectors.
        const Point binormal = crossOf(tangent, normal);
        for (int j = 0; j < sides; ++j) {
            const double a = kTwoPi * j / sides;
            const double u = tube * std::cos(a), v = tube * std::sin(a);
            mesh.positions.emplace_back(static_cast<float>(scale * (c.x + u * normal.x + v * binormal.x)),
                                        static_cast<float>(scale * (c.y + u * normal.y + v * binormal.y)),
                                        static_cast<float>(scale * (c.z + u * normal.z + v * binormal.z)));
        }
    }
    // Wraps in both directions. The frame depends only on the curve at t, which repeats after a
    // full turn, so the last ring meets the first without a twist.
    auto at = [segments, sides](int i, int j) { return (i % segments) * sides + j % sides; };
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < sides; ++j) addQuad(mesh, at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    }
    return mesh;
}

TriangleMesh makeSphereWithHole(float radius, int slices, int stacks) {
    TriangleMesh mesh = makeSphere(radius, slices, stacks);
    // The three edges of the removed triangle keep one face each, which build reports as openEdge.
    mesh.triangles.erase(mesh.triangles.begin() + static_cast<long>(mesh.triangles.size() / 2));
    return mesh;
}

TriangleMesh makeCubeWithFin(float h) {
    TriangleMesh mesh = makeCube(h);
    // A third face on the edge 4-5, and its back, standing out of the top.
    const int tip = static_cast<int>(mesh.positions.size());
    mesh.positions.emplace_back(0.0f, -h, 2 * h);
    // The top and the -y side already share edge 4-5, so build stops at this triangle with
    // nonManifoldEdge.
    mesh.triangles.push_back(Triangle{{4, 5, tip}});
    mesh.triangles.push_back(Triangle{{5, 4, tip}});
    return mesh;
}

TriangleMesh makeCubeWithFlippedFace(float h) {
    TriangleMesh mesh = makeCube(h);
    // {0, 2, 3} becomes {0, 3, 2}, which now runs along its edges in the same direction as its
    // neighbours: inconsistentOrientation.
    std::swap(mesh.triangles[0].index[1], mesh.triangles[0].index[2]);
    return mesh;
}

} // namespace shadow
