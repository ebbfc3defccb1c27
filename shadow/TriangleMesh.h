#pragma once
// A triangle soup as it comes from a file or a generator: positions and corner indices,
// nothing checked yet (ClosedMesh checks and adopts it).

#include <vector>

#include "math/Vectors.h"

namespace shadow {

struct Triangle {
    int index[3]; // counter-clockwise seen from outside
};

struct TriangleMesh {
    std::vector<Vector3> positions;
    std::vector<Triangle> triangles;
};

// Moves every position by offset.
void translateMesh(TriangleMesh& mesh, const Vector3& offset);

} // namespace shadow
