#pragma once
// The per-frame shadow volume of a closed mesh for a point light: vertices extruded to
// infinity, faces classified as facing the light or not, and the volume's sides along the
// silhouette sent to GL.

#include "math/Vectors.h"
#include "mesh/Torus.h"

// Writes every vertex's ext: the direction from the light through the vertex, as a point at
// infinity (w = 0). Lights and vertices with w other than 1 are handled too.
void extrudeVertices(Vertex* vertices, int count, const Vector4& light);
// Writes every face's lit: the light lies strictly in front of the face's plane. The light in
// the plane, or an undefined result, counts as not lit.
void markLitFaces(const Vertex* vertices, Face* faces, int count, const Vector4& light);
// One GL_QUADS batch with a quad per silhouette edge, counter-clockwise seen from outside the
// volume. Needs extrudeVertices and markLitFaces to have run for the current light.
void drawSilhouetteQuads(const Face* faces, const Edge* edges, int numEdges, const Vertex* vertices);
