#pragma once
// A face of an OBJ file as triangles, in time linear in its corners wherever it can be: a quad
// along its shorter diagonal (as tinyobjloader splits it), a convex polygon as a fan from its
// first corner, and only a small non-convex polygon by ear clipping, which costs the square.

#include <vector>

#include "math/Vectors.h"
#include "shadow/TriangleMesh.h"

namespace lab {

// Non-convex polygons with more corners are refused: clipping them would cost the square of
// their corners for every one of them in the file.
constexpr int kMaxNonConvexCorners = 16;

enum class PolygonSplit { done, nonConvexTooLarge, noEar };

// Appends the triangles of the polygon of count corners (indices into positions, counter-
// clockwise seen from outside) to out, in the polygon's own winding; count - 2 of them.
PolygonSplit splitPolygon(const std::vector<Vector3>& positions, const int* corners, int count,
                          std::vector<shadow::Triangle>& out);

} // namespace lab
