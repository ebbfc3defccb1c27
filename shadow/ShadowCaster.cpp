/*
 * Ties a mesh, its volume and its buffers together, falling back to vertex arrays where buffer
 * objects are missing.
 */
#include "shadow/ShadowCaster.h"

namespace shadow {
namespace {

Submission offered(Submission wanted, const ShadowGlSupport& support) {
    if (wanted == Submission::bufferObjects && !support.bufferObjects) return Submission::vertexArrays;
    return wanted;
}

} // namespace

// Reads this->mesh because the parameter of the same name has been moved from.
ShadowCaster::ShadowCaster(std::unique_ptr<ClosedMesh> mesh, const ShadowGlSupport& support,
                           Submission submission)
    : mesh(std::move(mesh)), volume(*this->mesh), buffers(volume, offered(submission, support)) {}

} // namespace shadow
