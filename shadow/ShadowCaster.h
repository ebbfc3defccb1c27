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
    // A translation from the mesh's coordinates to the world's, applied to the model-view
    // matrix while the volume is drawn (the light and the near plane are moved the other way
    // before the volume is built). Drawing the caster's surface through the same translation
    // gives the volume's caps exactly the surface's depth values.
    const Vector3& getTranslation() const { return translation; }
    void setTranslation(const Vector3& offset) { translation = offset; }
    bool isTranslated() const { return translation.x != 0 || translation.y != 0 || translation.z != 0; }
    // Whether the last counting used z-fail (with caps) rather than z-pass for this caster.
    bool lastCountedWithZFail() const { return zFail; }
    void setLastCountedWithZFail(bool value) { zFail = value; }

private:
    std::unique_ptr<ClosedMesh> mesh;
    ShadowVolume volume;
    VolumeBuffers buffers;
    Vector3 translation{0, 0, 0};
    bool zFail = false;
};

} // namespace shadow
