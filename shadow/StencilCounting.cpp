/*
 * Counts casters into the stencil buffer in three steps: set the shared state, handle each caster
 * in turn, restore the state. For each caster the light is moved into its coordinates, a technique
 * is chosen, the volume is built and uploaded, and only then drawn. The chosen path decides
 * whether one draw updates both faces' counts or two culled draws do. Both ends of the counting
 * must get the same path and clamp flag, or state would be left switched on.
 */
#include "shadow/StencilCounting.h"

#include "glext/GlExtensions.h"

namespace shadow {
namespace {

constexpr GLuint kAllOnes = static_cast<GLuint>(-1);

// Stencil operations of one face: (stencil fails, depth fails, depth passes).
struct FaceOps {
    GLenum fail, depthFail, depthPass;
};

struct VolumeOps {
    FaceOps front, back;
};

// z-pass counts volume faces in front of the surface, z-fail those behind it; either way +1
// where a ray enters the volume and -1 where it leaves, so the sum is the depth of nesting.
VolumeOps opsFor(Technique technique, bool wrap) {
    // Without wrapping, GL_INCR stops at the largest stencil value and GL_DECR at zero.
    const GLenum incr = wrap ? GL_INCR_WRAP : GL_INCR;
    const GLenum decr = wrap ? GL_DECR_WRAP : GL_DECR;
    // For a surface point inside one volume, z-pass counts the front face before it: +1. The back
    // face behind it fails the depth test and is kept out, so the sum is 1.
    if (technique == Technique::zPass)
        return VolumeOps{{GL_KEEP, GL_KEEP, incr}, {GL_KEEP, GL_KEEP, decr}};
    // For the same point z-fail counts the back face behind it, +1, and ignores the front face,
    // again giving 1. Beyond the volume neither face fails, giving 0.
    return VolumeOps{{GL_KEEP, decr, GL_KEEP}, {GL_KEEP, incr, GL_KEEP}};
}

void setOps(const FaceOps& ops) { glStencilOp(ops.fail, ops.depthFail, ops.depthPass); }

// The matrix mode set here is what the per-caster push and translate rely on.
void beginCounting(CountingPath path, bool depthClamp) {
    glMatrixMode(GL_MODELVIEW);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(kAllOnes);
    glStencilFunc(GL_ALWAYS, 0, kAllOnes);
    if (depthClamp) glEnable(GL_DEPTH_CLAMP);
    if (path == CountingPath::twoSidedExt) {
        glEnable(GL_STENCIL_TEST_TWO_SIDE_EXT);
        // The extension keeps mask and function per active face, so both faces need them. Ending
        // on GL_FRONT leaves the default face active.
        for (GLenum face : {GL_BACK, GL_FRONT}) {
            glActiveStencilFaceEXT(face);
            glStencilMask(kAllOnes);
            glStencilFunc(GL_ALWAYS, 0, kAllOnes);
        }
    }
    // Two passes select a face by culling; a two-sided draw must rasterise both, so culling has to
    // be off.
    if (path == CountingPath::twoPass)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void endCounting(CountingPath path, bool depthClamp) {
    // The back face is reset here while it can still be selected; the common call below then
    // resets the front.
    if (path == CountingPath::twoSidedExt) {
        glActiveStencilFaceEXT(GL_BACK);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glActiveStencilFaceEXT(GL_FRONT);
        glDisable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    }
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (depthClamp) glDisable(GL_DEPTH_CLAMP);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

void countVolume(CountingPath path, Technique technique, bool wrap, const VolumeBuffers& buffers) {
    const VolumeOps ops = opsFor(technique, wrap);
    switch (path) {
    case CountingPath::twoSidedSeparate:
        glStencilOpSeparate(GL_FRONT, ops.front.fail, ops.front.depthFail, ops.front.depthPass);
        glStencilOpSeparate(GL_BACK, ops.back.fail, ops.back.depthFail, ops.back.depthPass);
        buffers.draw();
        break;
    case CountingPath::twoSidedExt:
        glActiveStencilFaceEXT(GL_BACK);
        setOps(ops.back);
        glActiveStencilFaceEXT(GL_FRONT);
        setOps(ops.front);
        buffers.draw();
        break;
    case CountingPath::twoPass: {
        // Increments first, so that saturating operations never lose a decrement at zero.
        const bool frontIncrements = technique == Technique::zPass;
        // z-pass draws front faces first, z-fail back faces. In the other order a saturating
        // decrement at 0 would stay 0 and the later increment would leave 1 instead of 0.
        glCullFace(frontIncrements ? GL_BACK : GL_FRONT);
        setOps(frontIncrements ? ops.front : ops.back);
        buffers.draw();
        glCullFace(frontIncrements ? GL_FRONT : GL_BACK);
        setOps(frontIncrements ? ops.back : ops.front);
        buffers.draw();
        break;
    }
    }
}

// Scaling by w keeps homogeneous lights right: (10, 0, 0, 2) moved by t = (2, 0, 0) gives (6, 0,
// 0, 2), the point x = 3. A directional light, w = 0, is unchanged.
Vector4 lightInCasterSpace(const Vector4& light, const Vector3& t) {
    return Vector4(light.x - t.x * light.w, light.y - t.y * light.w, light.z - t.z * light.w, light.w);
}

NearRectangle rectangleInCasterSpace(const NearRectangle& r, const Vector3& t) {
    NearRectangle moved = r;
    for (Vector3& c : moved.corner) c = Vector3(c.x - t.x, c.y - t.y, c.z - t.z);
    return moved;
}

} // namespace

// Prefers glStencilOpSeparate to the extension when both are there.
CountingPath countingPath(StencilCounting counting, const ShadowGlSupport& support) {
    if (counting == StencilCounting::twoPass || !support.stencilWrap) return CountingPath::twoPass;
    if (support.separateStencil) return CountingPath::twoSidedSeparate;
    if (support.stencilTwoSideExt) return CountingPath::twoSidedExt;
    return CountingPath::twoPass;
}

CountingReport ShadowCounter::count(ShadowCaster* const* casters, int numCasters, const Vector4& light,
                                    const ShadowSettings& settings, const NearRectangle& nearRectangle) const {
    CountingReport report;
    report.path = countingPath(settings.counting, support);
    const bool depthClamp = settings.depthClamp && support.depthClamp;
    beginCounting(report.path, depthClamp);
    for (int i = 0; i < numCasters; ++i) {
        ShadowCaster& caster = *casters[i];
        const Vector4 casterLight = lightInCasterSpace(light, caster.getTranslation());
        Technique technique = settings.technique;
        // An explicit technique skips the near-plane test; automatic may choose differently for
        // each caster.
        if (technique == Technique::automatic) {
            const NearRectangle rectangle = rectangleInCasterSpace(nearRectangle, caster.getTranslation());
            technique = nearPlaneMayBeShadowed(caster.getMesh().getBounds(), casterLight, rectangle)
                            ? Technique::zFail
                            : Technique::zPass;
        }
        const bool zFail = technique == Technique::zFail;
        ShadowVolume& volume = caster.getVolume();
        // Caps are built for z-fail only. The upload must follow the build and precede the draw,
        // or the buffers would hold the previous volume.
        volume.build(casterLight, zFail);
        caster.getBuffers().upload();
        report.silhouetteEdges += volume.getNumSilhouetteEdges();
        ++(zFail ? report.zFailCasters : report.zPassCasters);
        caster.setLastCountedWithZFail(zFail);
        const Vector3& t = caster.getTranslation();
        // The matrix is pushed and popped under the same condition, so the stack stays balanced.
        if (caster.isTranslated()) {
            glPushMatrix();
            glTranslatef(t.x, t.y, t.z);
        }
        countVolume(report.path, technique, support.stencilWrap, caster.getBuffers());
        if (caster.isTranslated()) glPopMatrix();
    }
    endCounting(report.path, depthClamp);
    return report;
}

} // namespace shadow
