#pragma once
// A perspective projection without a far plane: points at infinity (w = 0) in front of the eye
// land on window depth 1 instead of being clipped, which the shadow volume's far ends need.

// Multiplies the current matrix by the glFrustum matrix with the far distance taken to infinity.
void applyInfiniteFrustum(float left, float right, float bottom, float top, float zNear);
