#pragma once
// The demo's torus as a closed mesh: its positions and triangles, in its own order.

#include "mesh/Torus.h"
#include "shadow/TriangleMesh.h"

namespace shadow {

TriangleMesh triangleMeshFromTorus(const Torus& torus);

} // namespace shadow
