#pragma once
// What tinyobjloader cannot tell from the numbers it hands over: it reads "nan", "inf", "1,5"
// or a missing coordinate as 0 and wraps indices through atoi. So the text is checked first,
// line by line exactly as tinyobjloader cuts it (at \n, \r or \r\n, each line ending at its
// first NUL): every coordinate of a vertex must be a decimal number and every face corner an
// index of a vertex defined above it.

#include <cstddef>
#include <string>

namespace lab {

// Faces with more corners are refused: tinyobjloader holds a face line twice over and 12 bytes
// a corner, growing, while it reads it, so this bounds what a face costs beyond the mesh (about
// 40 MB at most).
constexpr long long kMaxFaceCorners = 1 << 20;

struct ObjCounts {
    long long vertices = 0;  // "v" lines
    long long triangles = 0; // what the faces give: corners - 2 each
};

// False with "line N: reason" at the first line that would be misread; otherwise the counts.
// Meshes beyond ClosedMesh's limits are refused here, before anything is allocated for them.
bool checkObjText(const char* text, std::size_t size, ObjCounts& counts, std::string& reason);

// The number (from 1) of the line of the ordinal-th (from 0) "v" line (kind 'v') or "f" line
// (kind 'f'), for reasons found after the check; 0 when there is none.
long long lineOfRecord(const char* text, std::size_t size, char kind, long long ordinal);

} // namespace lab
