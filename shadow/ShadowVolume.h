#pragma once
// The shadow volume of one closed mesh for one light, built on the CPU into arrays that are
// sized once: the sides above the silhouette, extruded to infinity, and the two caps that
// z-fail counting needs. Every triangle is counter-clockwise seen from outside the volume.

#include <vector>

#include "math/Vectors.h"
#include "shadow/ClosedMesh.h"

namespace shadow {

// Normalised homogeneous light: w = 1 for a point light, w = 0 for a directional one (the
// light lies at infinity in direction xyz, so it shines along -xyz). Any other w is divided
// out; the zero vector is no light and lights no face.
Vector4 normalisedLight(const Vector4& light);

class ShadowVolume {
public:
    // Keeps a reference to mesh, which must outlive the volume. Allocates everything here.
    explicit ShadowVolume(const ClosedMesh& mesh);

    // Classifies the faces for light (homogeneous), extrudes the vertices away from it and
    // fills the index lists: sides always, caps when withCaps. Allocates nothing.
    void build(const Vector4& light, bool withCaps);

    const ClosedMesh& getMesh() const { return mesh; }
    // 2 x vertex count: the mesh's positions (w = 1), then the same vertices extruded to
    // infinity away from the light (w = 0); vertex i's far end is vertex i + vertex count.
    const Vector4* getVertices() const { return vertices.data(); }
    int getNumVertices() const { return static_cast<int>(vertices.size()); }
    // The sides first, one quad (b, a, a far, b far) per silhouette edge, as the demo draws
    // them; then, after build with caps, the near cap (lit faces) and the far cap (unlit faces
    // at infinity) as triangles.
    const unsigned* getIndices() const { return indices.data(); }
    int getNumSideIndices() const { return numSideIndices; }
    int getNumCapIndices() const { return numCapIndices; }
    // Room for a side per edge and one cap per face: what the index list can ever hold.
    int getIndexCapacity() const { return static_cast<int>(indices.size()); }
    int getNumSilhouetteEdges() const { return numSideIndices / 4; }
    // Per face: 1 when the light lies strictly in front of its plane.
    const unsigned char* getLitFaces() const { return lit.data(); }

private:
    const ClosedMesh& mesh;
    std::vector<Vector4> vertices;
    std::vector<unsigned> indices;
    std::vector<unsigned char> lit;
    int numSideIndices = 0;
    int numCapIndices = 0;
};

} // namespace shadow
