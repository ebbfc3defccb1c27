#pragma once
// A closed triangle mesh of a torus around the z axis with per-vertex tangent frames, face
// normals and edge-to-face adjacency, the shadow caster of the demo.

#include <memory>

#include "math/Vectors.h"

// Nineteen floats, handed to OpenGL member by member.
struct Vertex {
    Vector4 pos; // w = 1
    Vector2 tex; // s around the tube, t around the main circle
    Vector3 n;   // unit outward normal
    Vector3 t;   // unit tangent towards increasing ring angle, z = 0
    Vector3 b;   // cross(n, t)
    Vector4 ext; // position extruded away from the light (w = 0), written per frame by its user
};

struct Face {
    int index[3]; // counter-clockwise seen from outside
    Vector3 n;    // unnormalised: its length is twice the triangle's area
    bool lit;     // faces the light; written per frame by its user
};

struct Edge {
    int vertex1; // the smaller vertex index
    int vertex2; // the larger vertex index
    int f1;      // the face that recorded the edge first
    int f2;      // the other face, -1 until found
    bool rev1;   // f1 runs along the edge from vertex2 to vertex1
    bool rev2;   // f2 runs along the edge from vertex2 to vertex1
};

class EdgeLookup;

class Torus {
public:
    // Needs rings >= 3, sides >= 3 and tubeRadius < centreRadius; other parameters break the
    // construction's invariant checks, which end the process. Negative counts, or counts whose
    // arrays would not be indexable by int, throw std::bad_array_new_length.
    Torus(float tubeRadius, float centreRadius, int rings, int sides);
    ~Torus();

    Torus(const Torus&) = delete;
    Torus& operator=(const Torus&) = delete;

    int getNumVertices() const { return numVertices; }
    int getNumFaces() const { return numFaces; }
    int getNumEdges() const { return numEdges; }

    // Writable: the shadow pass stores Vertex::ext and Face::lit through them.
    Vertex* getVertices() const { return vertices.get(); }
    Face* getFaces() const { return faces.get(); }
    Edge* getEdges() const { return edges.get(); }

    // Every attribute (texture coordinate on unit 0, tangent and binormal as texture
    // coordinates of units 1 and 2, normal, position); leaves back-face culling enabled.
    // Needs a current context and loaded GL entry points.
    void draw();
    // Texture coordinate on unit 0 and position only; leaves face culling disabled.
    void drawBasic();

private:
    int vertexIndex(int ring, int side) const;
    void addEdge(int from, int to, int face);

    void buildVertices(float tubeRadius, float centreRadius);
    void buildFaces();
    void buildEdges();

    int rings;
    int sides;
    int numVertices = 0;
    int numFaces = 0;
    int numEdges = 0;
    std::unique_ptr<Vertex[]> vertices;
    std::unique_ptr<Face[]> faces;
    std::unique_ptr<Edge[]> edges;
    // Finds a recorded edge by its vertex pair; alive only while the constructor runs.
    std::unique_ptr<EdgeLookup> edgeLookup;
};
