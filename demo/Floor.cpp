/*
 * Draws one immediate-mode quad; colour, texture and matrices come from the current GL state.
 */
#include "demo/Floor.h"

#include <GL/gl.h>

void drawFloor() {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-8, -8, -1);
    glTexCoord2f(1, 0);
    glVertex3f(8, -8, -1);
    glTexCoord2f(1, 1);
    glVertex3f(8, 8, -1);
    glTexCoord2f(0, 1);
    glVertex3f(-8, 8, -1);
    glEnd();
}
