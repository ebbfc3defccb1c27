/*
 * Rebuilds a mesh's shadow volume for a light without allocating. Faces are classified first,
 * because both the silhouette search and the caps read that result. Side indices are written
 * before cap indices into one list, and the two counts tell the drawing code where each part lies.
 */
#include "shadow/ShadowVolume.h"

namespace shadow {

// A point light (2, 4, 6, 2) becomes (1, 2, 3, 1); a directional one is returned as it is.
Vector4 normalisedLight(const Vector4& light) {
    if (light.w != 0) return Vector4(light.x / light.w, light.y / light.w, light.z / light.w, 1);
    return light;
}

// The near half is filled once here; build rewrites only the far half.
ShadowVolume::ShadowVolume(const ClosedMesh& mesh)
    : mesh(mesh),
      vertices(2 * static_cast<std::size_t>(mesh.getNumVertices())),
      // Four per side (a quad), three per face for one of the two caps.
      indices(4 * static_cast<std::size_t>(mesh.getNumEdges()) + 3 * static_cast<std::size_t>(mesh.getNumFaces())),
      lit(mesh.getNumFaces()) {
    const Vector4* positions = mesh.getPositions();
    for (int i = 0; i < mesh.getNumVertices(); ++i) vertices[i] = positions[i];
}

void ShadowVolume::build(const Vector4& rawLight, bool withCaps) {
    const Vector4 light = normalisedLight(rawLight);
    const int numVertices = mesh.getNumVertices();
    const int numFaces = mesh.getNumFaces();
    const Vector4* planes = mesh.getPlanes();
    for (int f = 0; f < numFaces; ++f) {
        const Vector4& p = planes[f];
        // The comparison is strict, so a face seen edge-on by the light counts as unlit.
        lit[f] = p.x * light.x + p.y * light.y + p.z * light.z + p.w * light.w > 0;
    }
    // The point at infinity on the ray from the light through the vertex.
    Vector4* far = vertices.data() + numVertices;
    const Vector4* positions = mesh.getPositions();
    for (int i = 0; i < numVertices; ++i) {
        const Vector4& p = positions[i];
        // Light (0, 0, 5, 1) sends vertex (1, 0, 0) to (1, 0, -5, 0). With w = 0 every vertex goes
        // to the same point, -light.
        far[i] = Vector4(p.x * light.w - light.x, p.y * light.w - light.y, p.z * light.w - light.z, 0);
    }

    unsigned* out = indices.data();
    const unsigned offset = static_cast<unsigned>(numVertices);
    const Edge* edges = mesh.getEdges();
    for (int i = 0, n = mesh.getNumEdges(); i < n; ++i) {
        const Edge& e = edges[i];
        const bool firstLit = lit[e.f1] != 0;
        // Only an edge between a lit and an unlit face is on the silhouette.
        if (firstLit == (lit[e.f2] != 0)) continue;
        // The lit face runs from a to b; (b, a, a far, b far) faces out of the volume.
        const bool reversed = firstLit ? e.rev1 : e.rev2;
        const unsigned a = static_cast<unsigned>(reversed ? e.vertex2 : e.vertex1);
        const unsigned b = static_cast<unsigned>(reversed ? e.vertex1 : e.vertex2);
        out[0] = b, out[1] = a, out[2] = a + offset, out[3] = b + offset;
        out += 4;
    }
    numSideIndices = static_cast<int>(out - indices.data());
    // Reset before the early return, so that caps of an earlier build are not drawn again.
    numCapIndices = 0;
    if (!withCaps) return;
    const Triangle* triangles = mesh.getTriangles();
    for (int f = 0; f < numFaces; ++f) {
        const unsigned shift = lit[f] ? 0 : offset;
        for (int corner = 0; corner < 3; ++corner)
            *out++ = static_cast<unsigned>(triangles[f].index[corner]) + shift;
    }
    numCapIndices = static_cast<int>(out - indices.data()) - numSideIndices;
}

} // namespace shadow
