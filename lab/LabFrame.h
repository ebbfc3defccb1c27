#pragma once
// One frame of the lab, as the demo draws its own: ambient pass, the casters' shadow volumes
// counted into the stencil buffer, light marker, lit pass where the count is zero; then, when
// asked, the volumes themselves, translucent, coloured by the technique each one was counted
// with (blue z-pass, red z-fail).

#include "lab/LabScene.h"
#include "lab/ShadowPassTimer.h"
#include "shadow/StencilCounting.h"

namespace lab {

struct LabView {
    shadow::ShadowSettings settings;
    bool showVolumes = false;
};

struct FrameResult {
    shadow::CountingReport report;
    double shadowPassSeconds = 0; // CPU time of the counting call
};

// Draws into the back buffer with the current matrices and leaves it unswapped, the stencil
// buffer holding each pixel's count. A directional light (w = 0) has no marker.
// With a timer, its query brackets the shadow pass.
FrameResult drawLabFrame(const LabScene& scene, const Vector4& light, const LabView& view,
                         const shadow::ShadowCounter& counter, ShadowPassTimer* timer = nullptr);

// The demo's fixed state: black clear colour, stencil 0, depth test GL_LESS.
void initLabGlState();

} // namespace lab
