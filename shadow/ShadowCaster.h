#pragma once
// One shadow-casting closed mesh with its per-frame volume and the GL buffers it is drawn from.

#include <memory>

#include "shadow/ClosedMesh.h"
#include "shadow/ShadowGlSupport.h"
#include "shadow/ShadowVolume.h"
#include "shadow/VolumeBuffers.h"

namespace shadow {

class ShadowCaster {
public:
    // Buffer objects are used only when support offers them; vertex arrays otherwise. Needs a
    // current context for bufferObjects.
    ShadowCaster(std::unique_ptr<ClosedMesh> mesh, const ShadowGlSupport& support,
                 Submission submission = Submission::bufferObjects);

    ShadowCaster(const ShadowCaster&) = delete;
    ShadowCaster& operator=(const ShadowCaster&) = delete;

    const ClosedMesh& getMesh() const { return *mesh; }
    ShadowVolume& getVolume() { return volume; }
    VolumeBuffers& getBuffers() { return buffers; }

private:
    std::unique_ptr<ClosedMesh> mesh;
    ShadowVolume volume;
    VolumeBuffers buffers;
};

} // namespace shadow
