#include "demo/InfiniteFrustum.h"

#include <GL/gl.h>

void applyInfiniteFrustum(float left, float right, float bottom, float top, float zNear) {
    // Column-major; elements 10 and 14 are the limits of glFrustum's as far goes to infinity.
    GLfloat m[16] = {};
    m[0] = 2 * zNear / (right - left);
    m[5] = 2 * zNear / (top - bottom);
    m[8] = (right + left) / (right - left);
    m[9] = (top + bottom) / (top - bottom);
    m[10] = -1;
    m[11] = -1;
    m[14] = -2 * zNear;
    glMultMatrixf(m);
}
