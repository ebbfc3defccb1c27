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
    // Coordinates beyond this are refused (MeshFault::coordinateTooLarge), and so are meshes
    // whose bounding box is less than kMinExtent on its largest side (MeshFault::tooSmall).
    // Between the two every volume is drawn right: the planes and bounds are formed in double,
    // and GL's float arithmetic keeps eight orders of magnitude of room on either side (float
    // reaches 3.4e38; implementations may flush values below 1.2e-38 to zero).
    static constexpr float kMaxCoordinate = 1e30f;
    static constexpr float kMinExtent = 1e-30f;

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
    // (n, d) with n the unit face normal: n.p + d = 0 on the face, positive outside; all zero
    // for a face without area.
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
