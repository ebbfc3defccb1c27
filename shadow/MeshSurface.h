#pragma once
// A caster's surface drawn from the very positions its shadow volume is built from, so that
// the volume's caps meet the surface's depth exactly (z-fail counts on that).

#include "shadow/ClosedMesh.h"

namespace shadow {

// Positions only, from a vertex array, back faces culled; leaves face culling disabled and
// the vertex array off. Colour, textures and matrices are the caller's.
void drawMeshSurface(const ClosedMesh& mesh);

} // namespace shadow
