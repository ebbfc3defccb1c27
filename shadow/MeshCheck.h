#pragma once
// Why a mesh cannot cast a shadow volume: the reasons ClosedMesh::build gives, readable by a
// program (the fault) and by a person (the text).

#include <string>

namespace shadow {

enum class MeshFault {
    none,
    noTriangles,
    tooLarge,
    indexOutOfRange,
    nonFinitePosition,
    coordinateTooLarge,
    repeatedVertex,
    openEdge,
    nonManifoldEdge,
    inconsistentOrientation,
    insideOut,
    tooSmall,
};

// The first fault found, with where it was found (-1 where it does not apply).
struct MeshCheck {
    MeshFault fault = MeshFault::none;
    int face = -1;
    int vertex1 = -1;
    int vertex2 = -1;
};

// One line naming the fault, e.g. "open mesh: an edge belongs to one face only".
const char* meshFaultText(MeshFault fault);
// The fault's text and its place, e.g. "open mesh: an edge belongs to one face only (edge 3-7)".
std::string describeMeshCheck(const MeshCheck& check);

} // namespace shadow
