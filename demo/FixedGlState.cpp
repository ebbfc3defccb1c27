// The demo's fixed GL state, in a file of its own: shadow-lab sets the same state without
// taking the demo's scene along.
#include <GL/gl.h>

#include "demo/AppShell.h"

void initGlState() {
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}
