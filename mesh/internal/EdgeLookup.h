#pragma once
// Finds a torus edge by its vertex pair while the edge list is built.

#include <vector>

struct Edge;

// A chained hash table over the recorded edges, bucketed by the smaller vertex index. Vertex
// indices are dense, and consecutive faces touch neighbouring vertices, so the buckets that a
// build visits stay close together in memory; each bucket holds only a few edges. A vertex that
// many faces share (the first corner of a polygon split into a fan) would make its bucket long:
// its edges past the first kBucketLength go to a second table, bucketed by the whole pair.
class EdgeLookup {
public:
    EdgeLookup(int numVertices, int expectedEdges);

    // Index into edges of the recorded edge (lo, hi), or -1 when it is not there yet.
    int find(const Edge* edges, int lo, int hi) const;
    // Records the next edge of the list, edges[number of edges added so far], whose vertices
    // are lo < hi; lo must lie in [0, numVertices).
    void add(int lo, int hi);

private:
    static constexpr unsigned char kBucketLength = 32;

    unsigned pairBucketOf(int lo, int hi) const;

    std::vector<int> firstInBucket;           // per smaller vertex: the latest edge, or -1
    std::vector<unsigned char> bucketLength;  // per smaller vertex, up to kBucketLength
    std::vector<int> firstInPairBucket;       // made when a bucket overflows
    std::vector<int> nextInBucket;            // per edge: the previous edge of its bucket, or -1
    int expectedEdges;
};
