#pragma once
// A closed, consistently oriented triangle mesh with what a shadow volume needs: homogeneous
// positions, face planes, edge-to-face adjacency and bounds. Only build makes one, and it
// refuses every mesh whose volume would be drawn wrong.

#include <memory>
#include <vector>

#include "math/Vectors.h"
#include "mesh/Torus.h"
#include "shadow/MeshCheck.h"
#include "shadow/TriangleMesh.h"

namespace shadow {

struct Bounds {
    Vector3 min;
    Vector3 max;
    Vector3 centre; // of the box
    float radius;   // of the sphere round centre that holds every vertex
};

class ClosedMesh {
public:
    // Larger meshes are refused (MeshFault::tooLarge): index arithmetic stays within int.
    static constexpr int kMaxTriangles = 1 << 24;
    static constexpr int kMaxVertices = 1 << 24;

    // The mesh when it is closed (every edge shared by exactly two faces), consistently
    // oriented (the two run along it in opposite directions) and encloses a positive volume;
    // otherwise null, with the first fault found in check (when check is not null).
    static std::unique_ptr<ClosedMesh> build(const TriangleMesh& mesh, MeshCheck* check);

    ClosedMesh(const ClosedMesh&) = delete;
    ClosedMesh& operator=(const ClosedMesh&) = delete;

    int getNumVertices() const { return static_cast<int>(positions.size()); }
    int getNumFaces() const { return static_cast<int>(triangles.size()); }
    int getNumEdges() const { return static_cast<int>(edges.size()); }
    // w = 1.
    const Vector4* getPositions() const { return positions.data(); }
    const Triangle* getTriangles() const { return triangles.data(); }
    // (n, d) with n the unnormalised face normal: n.p + d = 0 on the face, positive outside.
    const Vector4* getPlanes() const { return planes.data(); }
    // Both faces of every edge are set (f2 is never -1).
    const Edge* getEdges() const { return edges.data(); }
    const Bounds& getBounds() const { return bounds; }

private:
    ClosedMesh() = default;

    std::vector<Vector4> positions;
    std::vector<Triangle> triangles;
    std::vector<Vector4> planes;
    std::vector<Edge> edges;
    Bounds bounds{};
};

} // namespace shadow
