/*
 * Converts between OBJ text and the triangle meshes the lab works with. readObjMesh checks the
 * file and hands the open stream to parseObjMesh, which copies the positions and merges the
 * triangles of every shape into one list; writeObjMesh goes the other way. Failure is reported
 * through the return value, by the readers with a reason as well.
 */
#include "lab/ObjMesh.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include <tiny_obj_loader.h>

namespace lab {

bool parseObjMesh(std::istream& in, shadow::TriangleMesh& mesh, std::string& reason) {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning, error;
    // No material reader: the lab draws no materials, and a file names no other file it opens.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &in, nullptr, true)) {
        reason = error.empty() ? "not a readable OBJ file" : error;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
        return false;
    }
    mesh = shadow::TriangleMesh{};
    const std::size_t numPositions = attrib.vertices.size() / 3;
    mesh.positions.reserve(numPositions);
    for (std::size_t i = 0; i < numPositions; ++i)
        mesh.positions.emplace_back(attrib.vertices[3 * i], attrib.vertices[3 * i + 1], attrib.vertices[3 * i + 2]);
    for (const tinyobj::shape_t& shape : shapes) {
        const std::vector<tinyobj::index_t>& indices = shape.mesh.indices;
        // Corner counts come per face while the indices lie in one flat list; next is where the
        // current face starts, so after two triangles it is 6.
        std::size_t next = 0;
        for (unsigned char corners : shape.mesh.num_face_vertices) {
            if (corners != 3 || next + 3 > indices.size()) {
                reason = "a face that is not a triangle after triangulation";
                return false;
            }
            // Only position indices are kept, so corners that differ in normal or texture
            // coordinate still share a vertex.
            mesh.triangles.push_back(shadow::Triangle{
                {indices[next].vertex_index, indices[next + 1].vertex_index, indices[next + 2].vertex_index}});
            next += 3;
        }
    }
    if (mesh.triangles.empty()) {
        reason = "no faces";
        return false;
    }
    return true;
}

bool readObjMesh(const std::string& path, shadow::TriangleMesh& mesh, std::string& reason) {
    struct stat info{};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "cannot open file";
        return false;
    }
    if (info.st_size > kMaxObjBytes) {
        reason = "file too large";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot open file";
        return false;
    }
    return parseObjMesh(in, mesh, reason);
}

bool writeObjMesh(const std::string& path, const shadow::TriangleMesh& mesh) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "w"), std::fclose);
    if (!file) return false;
    bool ok = std::fprintf(file.get(), "# made by shadow-meshgen\n") > 0;
    for (const Vector3& p : mesh.positions)
        ok = ok && std::fprintf(file.get(), "v %.9g %.9g %.9g\n", p.x, p.y, p.z) > 0;
    // OBJ counts vertices from 1: the triangle 0, 1, 2 is written as f 1 2 3.
    for (const shadow::Triangle& t : mesh.triangles)
        ok = ok && std::fprintf(file.get(), "f %d %d %d\n", t.index[0] + 1, t.index[1] + 1, t.index[2] + 1) > 0;
    // Closing flushes the buffered text and can fail by itself, so its result counts. It stands
    // first so that the file is closed even after a failed write, and release() keeps the deleter
    // from closing it again.
    return std::fclose(file.release()) == 0 && ok;
}

} // namespace lab
