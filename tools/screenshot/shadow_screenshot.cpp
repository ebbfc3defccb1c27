// shadow-screenshot: renders one frame of the shadow demo with the light where the given time
// puts it, and saves what the window shows with saveScreenshot.
//   shadow-screenshot OUTPUT.tga [MILLISECONDS]   (default 1500)
// Like shadow-demo it reads ../../Textures/ relative to the working directory.
#include <cstdio>
#include <cstdlib>

#include <GL/freeglut.h>

#include "demo/AppShell.h"
#include "demo/Display.h"
#include "demo/LightOrbit.h"
#include "demo/SceneTextures.h"
#include "glext/GlExtensions.h"
#include "texture/ScreenCapture.h"

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.tga [MILLISECONDS]\n", argv[0]);
        return 2;
    }
    const int elapsedMs = argc == 3 ? std::atoi(argv[2]) : 1500;

    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    // The whole window on the screen: a front buffer read back from the screen needs it there.
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(500, 500);
    glutCreateWindow(kWindowTitle);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    initGlState();
    loadGlEntryPoints();
    requireExtensions("GL_ARB_multitexture");
    loadSceneTextures();

    // Let the window map and take its size; the first frames may go to buffers the window
    // system has not shown yet.
    for (int i = 0; i < 20; ++i) glutMainLoopEvent();
    updateLight(elapsedMs);
    for (int frame = 0; frame < 3; ++frame) {
        display();
        glutMainLoopEvent();
    }
    glFinish();
    if (!saveScreenshot(argv[1])) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
