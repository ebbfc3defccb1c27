/*
 * Shifts a mesh in place; triangles hold only indices and need no change.
 */
#include "shadow/TriangleMesh.h"

namespace shadow {

void translateMesh(TriangleMesh& mesh, const Vector3& offset) {
    for (Vector3& p : mesh.positions) {
        p.x += offset.x;
        p.y += offset.y;
        p.z += offset.z;
    }
}

} // namespace shadow
