/*
 * Turns a mesh check's result into a line for a person: a fixed text per fault, to which
 * describeMeshCheck appends the most specific place recorded.
 */
#include "shadow/MeshCheck.h"

namespace shadow {

// Returns string literals, so the pointer stays valid and is never freed.
const char* meshFaultText(MeshFault fault) {
    switch (fault) {
    case MeshFault::none: return "closed and consistently oriented";
    case MeshFault::noTriangles: return "empty mesh: no triangles";
    case MeshFault::tooLarge: return "mesh too large: more triangles or vertices than supported";
    case MeshFault::indexOutOfRange: return "bad mesh: a vertex index is out of range";
    case MeshFault::nonFinitePosition: return "bad mesh: a vertex position is not finite";
    // The 1e30 here repeats ClosedMesh::kMaxCoordinate by hand; change both together.
    case MeshFault::coordinateTooLarge:
        return "bad mesh: a coordinate is beyond 1e30, too large for the volume to be drawn";
    case MeshFault::repeatedVertex: return "bad mesh: a face uses one vertex twice";
    case MeshFault::openEdge: return "open mesh: an edge belongs to one face only";
    case MeshFault::nonManifoldEdge: return "non-manifold mesh: an edge belongs to more than two faces";
    case MeshFault::inconsistentOrientation:
        return "inconsistent orientation: two faces run along an edge in the same direction";
    case MeshFault::insideOut: return "inside-out mesh: the faces enclose a negative volume";
    case MeshFault::tooSmall: return "bad mesh: less than 1e-30 across, too small for the volume to be drawn";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "unknown fault";
}

std::string describeMeshCheck(const MeshCheck& check) {
    std::string text = meshFaultText(check.fault);
    // Edge faults also carry a face, so the edge is tested first: face 5 with vertices 3 and 7
    // gives "(edge 3-7)". Index 0 is valid; only -1 means absent.
    if (check.vertex1 >= 0 && check.vertex2 >= 0) {
        text += " (edge " + std::to_string(check.vertex1) + "-" + std::to_string(check.vertex2) + ")";
    } else if (check.face >= 0) {
        text += " (face " + std::to_string(check.face) + ")";
    } else if (check.vertex1 >= 0) {
        text += " (vertex " + std::to_string(check.vertex1) + ")";
    }
    return text;
}

} // namespace shadow
