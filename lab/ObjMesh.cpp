/*
 * Turns OBJ text into a triangle mesh and writes meshes back as OBJ. Both readers fetch the whole
 * text and pass it to parseObjText, which first runs checkObjText for limits, indices and counts,
 * then lets tinyobjloader read the same text. Its callbacks share one Reading: onVertex appends
 * positions, and onFace resolves a face's corners against them and has it split into triangles. A
 * failure keeps its record's kind and ordinal, from which lineOfRecord finds the line number for
 * the message.
 */
#include "lab/ObjMesh.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <streambuf>
#include <vector>

#include <tiny_obj_loader.h>

#include "lab/internal/ObjText.h"
#include "lab/internal/PolygonSplit.h"

namespace lab {

namespace {

// The text as a stream for tinyobjloader, read in place.
class TextBuffer : public std::streambuf {
public:
    // setg asks for a pointer to non-const char, hence the cast; the text is only read. It is not
    // copied, so it must outlive the stream.
    TextBuffer(const char* text, std::size_t size) {
        char* begin = const_cast<char*>(text);
        setg(begin, begin, begin + size);
    }
};

// What the callbacks build, and the first record they could not take.
struct Reading {
    explicit Reading(shadow::TriangleMesh& mesh) : mesh(mesh) {}

    shadow::TriangleMesh& mesh;
    std::vector<int> corners;
    // Both ordinals count the records of their kind from 0 in reading order, as lineOfRecord does
    // when it looks for the line again.
    long long vertexOrdinal = 0;
    long long faceOrdinal = 0;
    char failedKind = 0;
    long long failedOrdinal = 0;
    std::string failure;

    // The callbacks return nothing and so cannot stop tinyobjloader; reading goes on after a
    // failure, and only the first one is kept for the message.
    void fail(char kind, long long ordinal, const std::string& why) {
        if (failedKind != 0) return;
        failedKind = kind;
        failedOrdinal = ordinal;
        failure = why;
    }
};

void onVertex(void* user, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t) {
    Reading& reading = *static_cast<Reading*>(user);
    // A number the text check let through can still be beyond float's range (1e39, 0e500).
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        reading.fail('v', reading.vertexOrdinal, "a coordinate is beyond float's range");
    reading.mesh.positions.emplace_back(x, y, z);
    ++reading.vertexOrdinal;
}

void onFace(void* user, tinyobj::index_t* indices, int count) {
    Reading& reading = *static_cast<Reading*>(user);
    const long long ordinal = reading.faceOrdinal++;
    if (reading.failedKind != 0) return;
    // Relative indices count back from the vertices read so far, as the text check resolved them.
    const long long numVertices = static_cast<long long>(reading.mesh.positions.size());
    reading.corners.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const long long raw = indices[i].vertex_index;
        // OBJ indices count from 1: with 8 vertices read, 3 becomes 2, and the relative -1 becomes
        // 7, the latest vertex.
        const long long index = raw > 0 ? raw - 1 : numVertices + raw;
        if (raw == 0 || index < 0 || index >= numVertices) {
            reading.fail('f', ordinal, "vertex index out of range");
            return;
        }
        reading.corners[static_cast<std::size_t>(i)] = static_cast<int>(index);
    }
    switch (splitPolygon(reading.mesh.positions, reading.corners.data(), count, reading.mesh.triangles)) {
    case PolygonSplit::done: break;
    case PolygonSplit::nonConvexTooLarge:
        reading.fail('f', ordinal, "a polygon of more than " + std::to_string(kMaxNonConvexCorners) +
                                       " corners that is not convex at float precision");
        break;
    case PolygonSplit::noEar: reading.fail('f', ordinal, "a polygon that cannot be cut into triangles"); break;
    }
}

bool parseObjText(const std::string& text, shadow::TriangleMesh& mesh, std::string& reason) {
    mesh = shadow::TriangleMesh{};
    ObjCounts counts;
    if (!checkObjText(text.data(), text.size(), counts, reason)) return false;
    // True for an empty text as well as for one with vertices only, as the check passes both.
    if (counts.triangles == 0) {
        reason = "no faces";
        return false;
    }
    // The check counted both: the mesh is allocated once, at its size.
    mesh.positions.reserve(static_cast<std::size_t>(counts.vertices));
    mesh.triangles.reserve(static_cast<std::size_t>(counts.triangles));
    TextBuffer buffer(text.data(), text.size());
    std::istream in(&buffer);
    Reading reading(mesh);
    // Callbacks left unset stay null, so normals, texture coordinates and groups are read past.
    tinyobj::callback_t callbacks{};
    callbacks.vertex_cb = onVertex;
    callbacks.index_cb = onFace;
    std::string warning, error;
    // No material reader: the lab draws no materials, and a file names no other file it opens.
    const bool read = tinyobj::LoadObjWithCallback(in, callbacks, &reading, nullptr, &warning, &error);
    // A failure noted by a callback goes first, because it can name a line.
    if (!read || reading.failedKind != 0) {
        if (reading.failedKind != 0) {
            reason = "line " + std::to_string(lineOfRecord(text.data(), text.size(), reading.failedKind,
                                                           reading.failedOrdinal)) +
                     ": " + reading.failure;
        } else {
            reason = error.empty() ? "not a readable OBJ file" : error;
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
        }
        mesh = shadow::TriangleMesh{};
        return false;
    }
    return true;
}

} // namespace

bool parseObjMesh(std::istream& in, shadow::TriangleMesh& mesh, std::string& reason) {
    std::string text;
    char chunk[1 << 16];
    // The last read comes up short and fails, yet gcount still tells of its bytes; the loop ends
    // at the read that brings none.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        if (static_cast<long long>(text.size()) + in.gcount() > kMaxObjBytes) {
            reason = "file too large";
            return false;
        }
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    return parseObjText(text, mesh, reason);
}

bool readObjMesh(const std::string& path, shadow::TriangleMesh& mesh, std::string& reason) {
    struct stat info{};
    // A folder or a pipe is refused here: the size taken from stat below gives the length of the
    // text only for a regular file.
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
    // One buffer of the file's size: the whole reading holds the text once, and the mesh.
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    // The file may have become shorter since stat; the text is cut to the bytes that came, so no
    // NUL padding is left.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseObjText(text, mesh, reason);
}

bool writeObjMesh(const std::string& path, const shadow::TriangleMesh& mesh) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "w"), std::fclose);
    if (!file) return false;
    bool ok = std::fprintf(file.get(), "# made by shadow-meshgen\n") > 0;
    // Nine significant digits are enough to read every finite float back unchanged.
    for (const Vector3& p : mesh.positions)
        ok = ok && std::fprintf(file.get(), "v %.9g %.9g %.9g\n", p.x, p.y, p.z) > 0;
    // OBJ counts vertices from 1, so triangle 0, 1, 2 is written as "f 1 2 3".
    for (const shadow::Triangle& t : mesh.triangles)
        ok = ok && std::fprintf(file.get(), "f %d %d %d\n", t.index[0] + 1, t.index[1] + 1, t.index[2] + 1) > 0;
    return std::fclose(file.release()) == 0 && ok;
}

} // namespace lab
