#pragma once
// Whether z-pass can be trusted for a caster: its count starts at zero on the near plane, which
// is wrong wherever the near-plane rectangle lies inside the caster's shadow volume. That can
// happen only where the caster meets the region between the light and the rectangle (a pyramid
// with its apex at a point light, a prism towards a directional one).

#include "math/Vectors.h"
#include "shadow/ClosedMesh.h"

namespace shadow {

// The near-plane rectangle in world coordinates, corners in order round it.
struct NearRectangle {
    Vector3 corner[4];
};

// From the current model-view and projection matrices (needs a current context).
NearRectangle currentNearRectangle();
// From given column-major matrices, as GL keeps them.
NearRectangle nearRectangleOf(const double modelView[16], const double projection[16]);

// True when the caster's bounding sphere meets the region between light (homogeneous) and the
// rectangle, or when that region is degenerate (the light in the near plane): then only z-fail
// counts right. False proves that z-pass counts right for this caster.
bool nearPlaneMayBeShadowed(const Bounds& caster, const Vector4& light, const NearRectangle& rectangle);

} // namespace shadow
