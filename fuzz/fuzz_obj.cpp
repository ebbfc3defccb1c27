// shadow-lab's OBJ reading (tinyobjloader) and the mesh check on what it gives, then the
// shadow volume of a mesh that passes: no crash, no read out of bounds, whatever the text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "lab/ObjMesh.h"
#include "shadow/ClosedMesh.h"
#include "shadow/ShadowVolume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    shadow::TriangleMesh mesh;
    std::string reason;
    if (!lab::parseObjMesh(in, mesh, reason)) return 0;
    shadow::MeshCheck check;
    const auto closed = shadow::ClosedMesh::build(mesh, &check);
    if (!closed) return 0;
    shadow::ShadowVolume volume(*closed);
    volume.build(Vector4(2, 0.5f, 3, 1), true);
    volume.build(Vector4(1, -1, 2, 0), false);
    return 0;
}
