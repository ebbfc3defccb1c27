// glreport: prints the driver report of a hidden GLUT window's context; with --extensions
// also how many entry points of each group the context offers.

#include <cstdio>
#include <cstring>

#include <GL/freeglut.h>

#include "glext/EntryPointTable.h"
#include "glext/GlExtensions.h"

namespace {

void printGroups(const char* heading, const glext::EntryPointGroup* groups, std::size_t count) {
    std::printf("%s\n", heading);
    for (std::size_t i = 0; i < count; ++i) {
        std::printf("  %-56s %2zu of %zu\n", groups[i].name, glext::loadedEntryPoints(groups[i]),
                    groups[i].count);
    }
}

void printEntryPointGroups() {
    std::size_t count = 0;
    const glext::EntryPointGroup* groups = glext::glEntryPointGroups(&count);
    printGroups("GL entry points found:", groups, count);
    groups = glext::wglEntryPointRows(&count);
    printGroups("WGL entry points found:", groups, count);
    groups = glext::glxEntryPointRows(&count);
    printGroups("GLX entry points found:", groups, count);
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv); // takes the GLUT options off the command line
    bool listGroups = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--extensions") == 0) {
            listGroups = true;
        } else {
            std::fprintf(stderr, "usage: glreport [--extensions]\n");
            return 2;
        }
    }
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(64, 64);
    const int window = glutCreateWindow("glreport");
    glutHideWindow();
    glutDisplayFunc([] {});

    loadGlEntryPoints();
    printGlInfo();
    if (listGroups) printEntryPointGroups();
    std::fflush(stdout);
    glutDestroyWindow(window);
    return 0;
}
