/*
 * Finds an edge's index from its ordered vertex pair. Edges chain under their smaller vertex until
 * it holds kBucketLength of them; later ones go to a table hashed on both vertices. Both kinds of
 * chain share nextInBucket, since an edge is on just one.
 */
#include "mesh/internal/EdgeLookup.h"

#include "mesh/Torus.h"

EdgeLookup::EdgeLookup(int numVertices, int expectedEdges)
    : firstInBucket(numVertices, -1), bucketLength(numVertices, 0), expectedEdges(expectedEdges) {
    nextInBucket.reserve(expectedEdges);
}

unsigned EdgeLookup::pairBucketOf(int lo, int hi) const {
    const unsigned long long key = static_cast<unsigned long long>(lo) << 32 | static_cast<unsigned>(hi);
    return static_cast<unsigned>((key * 0x9E3779B97F4A7C15ull) >> 32) &
           static_cast<unsigned>(firstInPairBucket.size() - 1);
}

int EdgeLookup::find(const Edge* edges, int lo, int hi) const {
    for (int edge = firstInBucket[lo]; edge != -1; edge = nextInBucket[edge]) {
        if (edges[edge].vertex2 == hi) return edge;
    }
    // A chain that never filled sent nothing to the table, so the search can stop.
    if (bucketLength[lo] < kBucketLength || firstInPairBucket.empty()) return -1;
    for (int edge = firstInPairBucket[pairBucketOf(lo, hi)]; edge != -1; edge = nextInBucket[edge]) {
        if (edges[edge].vertex1 == lo && edges[edge].vertex2 == hi) return edge;
    }
    return -1;
}

void EdgeLookup::add(int lo, int hi) {
    // The index is the count of earlier calls, so edges must be added in the order they are
    // stored.
    const int edge = static_cast<int>(nextInBucket.size());
    if (bucketLength[lo] < kBucketLength) {
        ++bucketLength[lo];
        nextInBucket.push_back(firstInBucket[lo]);
        firstInBucket[lo] = edge;
        return;
    }
    if (firstInPairBucket.empty()) {
        // A power of two, so pairBucketOf can mask: 27 expected edges give 32 buckets.
        unsigned buckets = 1;
        while (buckets < static_cast<unsigned>(expectedEdges) && buckets < (1u << 30)) buckets <<= 1;
        firstInPairBucket.assign(buckets, -1);
    }
    const unsigned bucket = pairBucketOf(lo, hi);
    nextInBucket.push_back(firstInPairBucket[bucket]);
    firstInPairBucket[bucket] = edge;
}
