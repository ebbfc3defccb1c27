#pragma once
// How a shadow volume reaches GL: immediate mode, vertex arrays from client memory, or vertex
// arrays from buffer objects whose storage is made once and rewritten every frame.

#include <GL/gl.h>

#include "shadow/ShadowVolume.h"

namespace shadow {

enum class Submission { immediate, vertexArrays, bufferObjects };

class VolumeBuffers {
public:
    // With bufferObjects, makes the two buffers at the volume's full size (needs a current
    // context offering them); otherwise holds no GL object.
    VolumeBuffers(const ShadowVolume& volume, Submission submission);
    ~VolumeBuffers();

    VolumeBuffers(const VolumeBuffers&) = delete;
    VolumeBuffers& operator=(const VolumeBuffers&) = delete;

    Submission getSubmission() const { return submission; }

    // Sends what the volume's last build changed: the far vertices and the used indices.
    void upload();
    // Draws the volume of the last build: its side quads, then its caps (if it has them).
    void draw() const;

private:
    void drawRange(GLenum mode, int first, int count) const;

    const ShadowVolume& volume;
    Submission submission;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
};

} // namespace shadow
