#include "demo/Display.h"

#include <GL/glut.h>

#include "demo/Floor.h"
#include "demo/Scene.h"
#include "demo/ShadowVolume.h"
#include "glext/GlExtensions.h"

namespace {

// Every bit set, for stencil masks.
constexpr GLuint kAllOnes = static_cast<GLuint>(-1);

void bindSurfaceTexture(GLuint name) {
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
}

void drawAmbientPass() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The view that reshape set stays; nothing but the light marker has a model transform.
    glMatrixMode(GL_MODELVIEW);
    glColor3f(0.5, 0.5, 0.5);
    bindSurfaceTexture(torusTexture);
    torus.drawBasic();
    bindSurfaceTexture(floorTexture);
    drawFloor();
}

void buildShadowVolume() {
    extrudeVertices(torus.getVertices(), torus.getNumVertices(), light);
    markLitFaces(torus.getVertices(), torus.getFaces(), torus.getNumFaces(), light);
}

void drawVolumeSides() {
    drawSilhouetteQuads(torus.getFaces(), torus.getEdges(), torus.getNumEdges(), torus.getVertices());
}

// Z-pass counting against the ambient pass's depth: +1 where a view ray enters the volume in
// front of the visible surface, -1 where it leaves.
void countShadowVolume() {
    glColorMask(false, false, false, false);
    glDepthMask(false);
    glStencilMask(kAllOnes);
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_TEXTURE_2D);
    glStencilFunc(GL_ALWAYS, 0, kAllOnes);
    glEnable(GL_CULL_FACE);

    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    drawVolumeSides();

    glCullFace(GL_FRONT);
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    drawVolumeSides();

    glColorMask(true, true, true, true);
    glDepthMask(true);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
}

// Writes depth with the stencil test off, so the lit pass cannot draw over it.
void drawLightMarker() {
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(light.x, light.y, light.z);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    glutSolidSphere(0.1, 15, 15);
    glPopMatrix();
}

// Redraws at full brightness where the count is zero; GL_EQUAL passes exactly on the surfaces
// that won the ambient pass, since the same positions go through the same matrices.
void drawLitPass() {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_STENCIL_TEST);
    glDepthFunc(GL_EQUAL);
    glStencilFunc(GL_EQUAL, 0, kAllOnes);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    bindSurfaceTexture(floorTexture);
    drawFloor();
    bindSurfaceTexture(torusTexture);
    torus.draw();
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
}

} // namespace

void drawFrame() {
    drawAmbientPass();
    buildShadowVolume();
    countShadowVolume();
    drawLightMarker();
    drawLitPass();
}

void display() {
    drawFrame();
    glutSwapBuffers();
}
