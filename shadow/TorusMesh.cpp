/*
 * Converts the torus to plain positions and triangles, keeping the order of both so that the face
 * indices still fit.
 */
#include "shadow/TorusMesh.h"

namespace shadow {

TriangleMesh triangleMeshFromTorus(const Torus& torus) {
    TriangleMesh mesh;
    const Vertex* vertices = torus.getVertices();
    mesh.positions.reserve(torus.getNumVertices());
    for (int i = 0; i < torus.getNumVertices(); ++i) {
        // Division by w makes (2, 4, 6, 2) the point (1, 2, 3); w must not be zero.
        const Vector4& p = vertices[i].pos;
        mesh.positions.emplace_back(p.x / p.w, p.y / p.w, p.z / p.w);
    }
    const Face* faces = torus.getFaces();
    mesh.triangles.reserve(torus.getNumFaces());
    for (int f = 0; f < torus.getNumFaces(); ++f)
        mesh.triangles.push_back(Triangle{{faces[f].index[0], faces[f].index[1], faces[f].index[2]}});
    return mesh;
}

} // namespace shadow
