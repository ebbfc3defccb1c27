/*
 * Turns GLUT's resize, key and idle events into changes of GL and scene state. Resizing rebuilds
 * projection and view, so a changed eye shows only after the next resize. Idling moves the light,
 * then requests a redraw.
 */
#include "demo/AppShell.h"

#include <cmath>
#include <cstdlib>

#include <GL/glut.h>

#include "demo/InfiniteFrustum.h"
#include "demo/LightOrbit.h"
#include "demo/Scene.h"

const char* const kWindowTitle = "OpenGL stencil shadow volume demo (z-pass)";

namespace {

constexpr float kPi = 3.1415927f;

} // namespace

void reshape(int width, int height) {
    // A minimised window reports height 0; any aspect will do until it is restored.
    const int aspectHeight = height > 0 ? height : 1;
    const float aspect = static_cast<float>(width) / static_cast<float>(aspectHeight);
    // Near plane 0.1, vertical field of view 60 degrees.
    const float top = static_cast<float>(0.1 * std::tan(60 * 0.5 * kPi / 180));
    const float bottom = -top;
    // At 500 by 250 the aspect is 2, so top 0.0577 gives right 0.1155.
    const float right = top * aspect;
    const float left = -right;

    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    // applyInfiniteFrustum multiplies the current matrix, so without this reset projections would
    // pile up.
    glLoadIdentity();
    applyInfiniteFrustum(left, right, bottom, top, 0.1f);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, 0, 0, 1);
}

void keyboard(unsigned char key, int, int) {
    if (key == 27 || key == 'q' || key == 'Q') std::exit(0);
}

void idle() {
    updateLight(glutGet(GLUT_ELAPSED_TIME));
    glutPostRedisplay();
}
