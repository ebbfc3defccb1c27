// shadow-meshgen: writes the project's test shapes as OBJ files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "lab/ObjMesh.h"
#include "shadow/MeshShapes.h"

namespace {

const char* const kUsage =
    "usage: shadow-meshgen SHAPE OUTPUT.obj\n"
    "Writes one of the project's test shapes, centred on the origin, as a Wavefront OBJ file.\n"
    "SHAPE: sphere (radius 0.8), cube (edge 1.4), knot (a (2,3) torus knot tube),\n"
    "       holed-sphere (open: one triangle missing), finned-cube (non-manifold edge),\n"
    "       flipped-cube (one face turned over).\n"
    "\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Exit status: 0 written, 1 the file could not be written, 2 usage error.\n";

// A usage error: the problem, the synopsis and where the help is, as the other tools answer.
int usageError(const std::string& problem) {
    std::fprintf(stderr,
                 "shadow-meshgen: %s\nusage: shadow-meshgen SHAPE OUTPUT.obj\n"
                 "Try 'shadow-meshgen --help' for more information.\n",
                 problem.c_str());
    return 2;
}

// Names must match exactly, case included; an unknown one returns false and leaves mesh as it was.
// The cubes take half their edge: 0.7 for the 1.4 in the usage text.
bool makeShape(const std::string& name, shadow::TriangleMesh& mesh) {
    if (name == "sphere") mesh = shadow::makeSphere(0.8f, 32, 16);
    else if (name == "cube") mesh = shadow::makeCube(0.7f);
    else if (name == "knot") mesh = shadow::makeTorusKnot(1.0f, 256, 12);
    else if (name == "holed-sphere") mesh = shadow::makeSphereWithHole(0.8f, 32, 16);
    else if (name == "finned-cube") mesh = shadow::makeCubeWithFin(0.7f);
    else if (name == "flipped-cube") mesh = shadow::makeCubeWithFlippedFace(0.7f);
    else return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Help and version answer only as the sole argument; "--help out.obj" goes on to be refused as
    // an unknown option.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("shadow-meshgen (shadowkit) %s\n", SHADOWKIT_VERSION_TEXT);
        return 0;
    }
    shadow::TriangleMesh mesh;
    if (argc != 3) return usageError("expected SHAPE and OUTPUT.obj");
    const std::string shape = argv[1];
    // A lone "-" passes this test and is then refused as an unknown shape.
    if (shape.size() > 1 && shape[0] == '-') return usageError("unknown option '" + shape + "'");
    // The shape is built before the output is touched, so a misspelt name cannot harm an existing
    // file.
    if (!makeShape(shape, mesh)) return usageError("unknown shape '" + shape + "'");
    // Cleared so that a value found after a failed write does not stem from an earlier call. If it
    // is still 0 then, the system has no reason to give and the general wording is printed.
    errno = 0;
    if (!lab::writeObjMesh(argv[2], mesh)) {
        std::fprintf(stderr, "shadow-meshgen: %s: %s\n", argv[2], errno != 0 ? std::strerror(errno) : "cannot be written");
        return 1;
    }
    return 0;
}
