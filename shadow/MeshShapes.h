#pragma once
// The project's own test shapes, centred on the origin and counter-clockwise seen from outside:
// closed ones to cast shadows and faulty ones that the mesh check must refuse.

#include "shadow/TriangleMesh.h"

namespace shadow {

// Latitude-longitude sphere: slices >= 3 round the z axis, stacks >= 2 from pole to pole.
TriangleMesh makeSphere(float radius, int slices, int stacks);
// Axis-aligned cube of 8 vertices and 12 triangles.
TriangleMesh makeCube(float halfSize);
// A tube round the (2, 3) torus knot: segments >= 8 along the knot, sides >= 3 round the tube.
TriangleMesh makeTorusKnot(float scale, int segments, int sides);

// Refused shapes: a sphere with one triangle missing (open), a cube with a fin on one edge
// (that edge has three faces), a cube with one triangle turned over (inconsistent).
TriangleMesh makeSphereWithHole(float radius, int slices, int stacks);
TriangleMesh makeCubeWithFin(float halfSize);
TriangleMesh makeCubeWithFlippedFace(float halfSize);

} // namespace shadow
