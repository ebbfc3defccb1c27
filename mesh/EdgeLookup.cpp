/*
 * Chains edges of equal smaller vertex, newest first. Edges are numbered by counting add calls, so
 * each add must match one edge appended to the caller's list.
 */
#include "mesh/internal/EdgeLookup.h"

#include "mesh/Torus.h"

EdgeLookup::EdgeLookup(int numVertices, int expectedEdges) : firstInBucket(numVertices, -1) {
    nextInBucket.reserve(expectedEdges);
}

int EdgeLookup::find(const Edge* edges, int lo, int hi) const {
    for (int edge = firstInBucket[lo]; edge != -1; edge = nextInBucket[edge]) {
        if (edges[edge].vertex2 == hi) return edge;
    }
    return -1;
}

void EdgeLookup::add(int lo) {
    const int edge = static_cast<int>(nextInBucket.size());
    nextInBucket.push_back(firstInBucket[lo]);
    firstInBucket[lo] = edge;
}
