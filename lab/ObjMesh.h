#pragma once
// Wavefront OBJ files as triangle meshes: read through tinyobjloader's callbacks after a check of
// the text (polygons triangulated, every object of the file in one mesh), written by the
// project's own shape generator. Reading holds the text once and the mesh at its final size.

#include <istream>
#include <string>

#include "shadow/TriangleMesh.h"

namespace lab {

// Files above this size are refused before they are read.
constexpr long long kMaxObjBytes = 256LL << 20;

// False with a reason (e.g. "no faces", "line 7: a coordinate is not a decimal number") when
// the text gives no mesh or would be misread. Faces may name only vertices above them. Material
// libraries are not read.
bool parseObjMesh(std::istream& in, shadow::TriangleMesh& mesh, std::string& reason);
// The same from a file; "cannot open file" and "file too large" are refused before reading.
bool readObjMesh(const std::string& path, shadow::TriangleMesh& mesh, std::string& reason);
// False when the file cannot be written completely.
bool writeObjMesh(const std::string& path, const shadow::TriangleMesh& mesh);

} // namespace lab
