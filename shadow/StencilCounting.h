#pragma once
// Counting shadow volumes into the stencil buffer: per caster z-pass, z-fail or the choice
// between them, in one pass with two-sided stencil or in two passes with face culling.

#include "math/Vectors.h"
#include "shadow/NearPlaneTest.h"
#include "shadow/ShadowCaster.h"
#include "shadow/ShadowGlSupport.h"

namespace shadow {

// automatic: z-pass unless the near-plane rectangle may lie in the caster's volume.
enum class Technique { zPass, zFail, automatic };
enum class StencilCounting { twoSided, twoPass };
// What the counting really does once the context's support is known.
enum class CountingPath { twoSidedSeparate, twoSidedExt, twoPass };

struct ShadowSettings {
    Technique technique = Technique::automatic;
    StencilCounting counting = StencilCounting::twoSided;
    // Keeps volume parts beyond a finite far plane (and before the near plane) from being
    // clipped; only where the context offers depth clamping.
    bool depthClamp = false;
};

// Two-sided counting needs wrapping operations too; without them it falls back to two passes.
CountingPath countingPath(StencilCounting counting, const ShadowGlSupport& support);

struct CountingReport {
    CountingPath path = CountingPath::twoPass;
    int silhouetteEdges = 0;
    int zPassCasters = 0;
    int zFailCasters = 0;
};

class ShadowCounter {
public:
    explicit ShadowCounter(const ShadowGlSupport& support) : support(support) {}

    // Adds every caster's volume for light (world coordinates) to the stencil buffer, with the
    // current model-view matrix and each caster's translation, against the depth buffer
    // as it stands (depth test and function as the caller set them, GL_LESS for the classic
    // passes). Writes neither colour nor depth, and leaves the stencil test, face culling and
    // depth clamping off and every write mask on. Allocates nothing.
    CountingReport count(ShadowCaster* const* casters, int numCasters, const Vector4& light,
                         const ShadowSettings& settings, const NearRectangle& nearRectangle) const;

    const ShadowGlSupport& getSupport() const { return support; }

private:
    ShadowGlSupport support;
};

} // namespace shadow
