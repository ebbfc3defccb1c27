#pragma once
// The command line of shadow-lab.

#include <string>
#include <vector>

#include "math/Vectors.h"
#include "shadow/StencilCounting.h"

namespace lab {

extern const char* const kLabUsage;

struct LabOptions {
    Vector3 eye{7, 5, 7};
    bool fixedLight = false;
    Vector4 light{5, 0, 4, 1};
    shadow::Technique technique = shadow::Technique::automatic;
    shadow::StencilCounting counting = shadow::StencilCounting::twoSided;
    // "torus" or an OBJ path, one per caster, placed side by side in this order.
    std::vector<std::string> meshes;
    int width = 500;
    int height = 500;
    int frames = 0; // 0: run until the window is closed
    std::string screenshot;
    std::string textures; // the images' folder asked for with --textures; empty: looked for
    bool untextured = false;
    bool benchmark = false;
    bool help = false;
    bool version = false;
};

// False with a message naming the option (e.g. "--eye: expected X,Y,Z, got '1,2'") for a bad
// value, a missing value or an unknown option. Without --mesh the scene has the one torus.
bool parseLabOptions(int argc, const char* const* argv, LabOptions& options, std::string& error);

// "X,Y,Z" or, when allowW, "X,Y,Z,W": finite numbers, nothing else.
bool parseVector(const std::string& text, bool allowW, Vector4& out);

} // namespace lab
