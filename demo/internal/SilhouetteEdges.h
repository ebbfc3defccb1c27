#pragma once
// Silhouette selection of the shadow pass, free of GL so that it can be measured and checked
// on its own: an edge is on the silhouette when exactly one of its two faces is lit.

#include "base/Check.h"
#include "mesh/Torus.h"

// The side of the shadow volume above one silhouette edge: the lit face runs along the edge
// from a to b, and the quad (b, a, a at infinity, b at infinity) is counter-clockwise seen from
// outside the volume.
struct SilhouetteQuad {
    int a;
    int b;
};

// Fills quad and answers true when edge is on the silhouette. Both faces must exist: an edge
// with one face belongs to an open mesh, which no closed shadow volume can be built from.
inline bool findSilhouetteQuad(const Face* faces, const Edge& edge, SilhouetteQuad& quad) {
    SHADOWKIT_CHECK_TEXT(edge.f1 != -1, "edges[i].f1 != -1");
    SHADOWKIT_CHECK_TEXT(edge.f2 != -1, "edges[i].f2 != -1");
    const bool firstLit = faces[edge.f1].lit;
    if (firstLit == faces[edge.f2].lit) return false;
    const bool reversed = firstLit ? edge.rev1 : edge.rev2;
    quad.a = reversed ? edge.vertex2 : edge.vertex1;
    quad.b = reversed ? edge.vertex1 : edge.vertex2;
    return true;
}

// Calls emit(quad) for every silhouette edge, in array order.
template <typename Emit>
void forEachSilhouetteQuad(const Face* faces, const Edge* edges, int numEdges, Emit&& emit) {
    SilhouetteQuad quad;
    for (int i = 0; i < numEdges; ++i) {
        if (findSilhouetteQuad(faces, edges[i], quad)) emit(quad);
    }
}
