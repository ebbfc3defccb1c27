// shadow-demo: a torus casting a stencil shadow volume (z-pass) on a floor and on itself,
// lit by an orbiting point light. Escape, q or Q ends it.
#include <GL/glut.h>

#include "demo/AppShell.h"
#include "demo/Display.h"
#include "demo/SceneTextures.h"
#include "glext/GlExtensions.h"
#include "glext/internal/DisplayCheck.h"

int main(int argc, char** argv) {
    // GLUT would end the process with a raw line of its own when the display cannot be opened;
    // the connection stays open until the process ends (see DisplayConnection).
    const glext::DisplayConnection screen(glext::glutDisplayName(argc, argv));
    if (!screen.reportProblem("shadow-demo")) return 1;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(500, 500);
    glutCreateWindow(kWindowTitle);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutIdleFunc(idle);
    initGlState();
    loadGlEntryPoints();
    // The frame calls the multitexture entry points: without them the demo cannot run at all.
    requireExtensions("GL_ARB_multitexture");
    loadSceneTextures();
    glutMainLoop();
    return 0;
}
