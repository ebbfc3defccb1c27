// shadow-lab's OBJ reading (the text check, then tinyobjloader's callbacks and the polygon
// splits) and the mesh check on what it gives, then the shadow volume of a mesh that passes:
// no crash, no read out of bounds, whatever the text. What the reading promises is held to:
// finite positions, every corner a vertex, and the vertices and triangles its text announces.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "lab/ObjMesh.h"
#include "shadow/ClosedMesh.h"
#include "shadow/ShadowVolume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    shadow::TriangleMesh mesh;
    std::string reason;
    if (!lab::parseObjMesh(in, mesh, reason)) {
        if (reason.empty() || !mesh.positions.empty() || !mesh.triangles.empty()) std::abort();
        return 0;
    }
    // The text check counted what tinyobjloader then gave: the mesh was allocated at its size.
    if (mesh.triangles.empty() || mesh.triangles.size() != mesh.triangles.capacity() ||
        mesh.positions.size() != mesh.positions.capacity())
        std::abort();
    for (const Vector3& p : mesh.positions) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
    }
    for (const shadow::Triangle& t : mesh.triangles) {
        for (int index : t.index) {
            if (index < 0 || static_cast<std::size_t>(index) >= mesh.positions.size()) std::abort();
        }
    }
    shadow::MeshCheck check;
    const auto closed = shadow::ClosedMesh::build(mesh, &check);
    if (!closed) return 0;
    shadow::ShadowVolume volume(*closed);
    volume.build(Vector4(2, 0.5f, 3, 1), true);
    volume.build(Vector4(1, -1, 2, 0), false);
    return 0;
}
