/*
 * Draws a frame in passes that depend on each other's buffers. The ambient pass lays down depth,
 * the counter leaves shadow counts in the stencil buffer, and the lit pass then redraws the
 * surfaces where depth matches and the count is zero. Texturing on unit 0 is off while counting
 * and back on for the lit pass.
 */
#include "lab/LabFrame.h"

#include <chrono>

#include <GL/glut.h>

#include "demo/AppShell.h"
#include "glext/GlExtensions.h"

namespace lab {
namespace {

// As a stencil mask it keeps every bit, so a count is compared whole.
constexpr GLuint kAllOnes = static_cast<GLuint>(-1);

void drawLightMarker(const Vector4& light) {
    if (light.w == 0) return;
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Dividing by w gives the position: (4, 2, 6, 2) lands at (2, 1, 3). Hence the early return
    // for w = 0.
    glTranslatef(light.x / light.w, light.y / light.w, light.z / light.w);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    glutSolidSphere(0.1, 15, 15);
    glPopMatrix();
}

void drawLitPass(const LabScene& scene) {
    // The marker sets white too, but a directional light has none.
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_STENCIL_TEST);
    // Only fragments at exactly the stored depth pass, so the lit surfaces must use the same
    // vertices and matrices as the ambient ones.
    glDepthFunc(GL_EQUAL);
    glStencilFunc(GL_EQUAL, 0, kAllOnes);
    // Keeps the counts intact for whoever reads the stencil buffer after the frame.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    scene.drawLitSurfaces();
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
}

void drawVolumes(const LabScene& scene) {
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (int i = 0; i < scene.getNumCasters(); ++i) {
        shadow::ShadowCaster& caster = *scene.getCasters()[i];
        // Reads what the counting call recorded, so the volumes must be drawn after it.
        if (caster.lastCountedWithZFail())
            glColor4f(1.0f, 0.3f, 0.2f, 0.3f);
        else
            glColor4f(0.2f, 0.45f, 1.0f, 0.3f);
        const Vector3& t = caster.getTranslation();
        glPushMatrix();
        glTranslatef(t.x, t.y, t.z);
        caster.getBuffers().draw();
        glPopMatrix();
    }
    // glClear obeys the depth mask; left off, the next frame's depth clear would have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

} // namespace

void initLabGlState() { initGlState(); }

FrameResult drawLabFrame(const LabScene& scene, const Vector4& light, const LabView& view,
                         const shadow::ShadowCounter& counter, ShadowPassTimer* timer) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(0.5, 0.5, 0.5);
    scene.drawAmbientSurfaces();

    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    FrameResult result;
    if (timer != nullptr) timer->begin();
    const auto start = std::chrono::steady_clock::now();
    result.report = counter.count(scene.getCasters(), scene.getNumCasters(), light, view.settings,
                                  shadow::currentNearRectangle());
    // No glFinish precedes this, so GL may still be working; the GPU's share is the timer's to
    // measure.
    result.shadowPassSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (timer != nullptr) timer->end();

    drawLightMarker(light);
    drawLitPass(scene);
    if (view.showVolumes) drawVolumes(scene);
    return result;
}

} // namespace lab
