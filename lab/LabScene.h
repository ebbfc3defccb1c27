#pragma once
// The lab's scene: the demo's floor, its light orbit and one or more shadow casters placed
// side by side along x (the demo's torus by default, at the origin as in the demo).

#include <memory>
#include <string>
#include <vector>

#include "math/Vectors.h"
#include "mesh/Torus.h"
#include "shadow/ClosedMesh.h"
#include "shadow/ShadowCaster.h"

namespace lab {

// A caster before there is a GL context: its checked mesh and its place.
struct PreparedCaster {
    std::string name;        // "torus" or the OBJ path
    bool torus = false;      // drawn with the torus's own drawings (texture coordinates)
    Vector3 offset{0, 0, 0}; // translation from the mesh's coordinates to the scene's
    std::unique_ptr<shadow::ClosedMesh> mesh;
};

// Reads and checks every caster and places them: false with "NAME: reason" for the first one
// that cannot be used (unreadable OBJ, or refused by the mesh check).
bool prepareCasters(const std::vector<std::string>& names, std::vector<PreparedCaster>& casters,
                    std::string& error);

// The demo's light orbit at the given milliseconds since start-up (w = 1).
Vector4 orbitLight(int elapsedMs);

class LabScene {
public:
    // Needs a current context (buffer objects are made here when support offers them).
    LabScene(std::vector<PreparedCaster> casters, const shadow::ShadowGlSupport& support,
             shadow::Submission submission = shadow::Submission::bufferObjects);

    LabScene(const LabScene&) = delete;
    LabScene& operator=(const LabScene&) = delete;

    // The caster surfaces and the floor: position and texture coordinate only for the ambient
    // pass, everything for the lit pass (floor first, as the demo draws it).
    void drawAmbientSurfaces() const;
    void drawLitSurfaces() const;

    int getNumCasters() const { return static_cast<int>(casters.size()); }
    shadow::ShadowCaster* const* getCasters() const { return shadowCasters.data(); }
    const PreparedCaster& getCaster(int i) const { return casters[i]; }

    unsigned floorTexture = 0;
    unsigned torusTexture = 0;

private:
    void drawCasters(bool lit) const;

    std::vector<PreparedCaster> casters;
    std::vector<std::unique_ptr<shadow::ShadowCaster>> owned;
    std::vector<shadow::ShadowCaster*> shadowCasters;
    // The demo's torus, drawn for every torus caster.
    std::unique_ptr<Torus> torus;
};

} // namespace lab
