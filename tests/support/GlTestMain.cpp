#include "support/GlTestMain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <gtest/gtest.h>
// After gtest: Xlib defines macros (None, Bool) that collide with gtest's names.
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include "support/WaitBounds.h"

namespace testsupport {
namespace {

int window = 0;

// Keeps the loaded DRI drivers mapped until the process ends: the GL library unloads them at
// exit, and LeakSanitizer could then no longer name (and suppress) the driver's own
// never-freed allocations.
void keepGlDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// An X server whose last client leaves resets itself (unless started with -noreset), and a
// connection attempted during the reset fails: with tests in parallel, another test's exit can
// do that at any moment, and a loaded machine makes the reset slow. The probe tries until it
// connects or the bound passes (only a display that never answers reaches it), then stays open
// until GLUT has a connection of its own.
struct DisplayProbe {
    Display* display = nullptr;
    DisplayProbe() {
        const auto deadline = std::chrono::steady_clock::now() + waitBound(std::chrono::seconds(30));
        for (int attempt = 0; display == nullptr; ++attempt) {
            if (attempt > 0) {
                if (std::chrono::steady_clock::now() >= deadline) break;
                usleep(20000);
            }
            display = XOpenDisplay(nullptr);
        }
    }
    ~DisplayProbe() {
        if (display != nullptr) XCloseDisplay(display);
    }
};

} // namespace

int glTestWindow() { return window; }

int runGlTests(int argc, char** argv, const GlContextRequest& request) {
    ::testing::InitGoogleTest(&argc, argv);
    bool listing = ::testing::GTEST_FLAG(list_tests);
    if (!listing) {
        testsupport::DisplayProbe probe;
        if (probe.display == nullptr) {
            std::fprintf(stderr, "GL tests need an X display (run them under xvfb-run)\n");
            return 1;
        }
        glutInit(&argc, argv);
        if (request.major > 0) glutInitContextVersion(request.major, request.minor);
        if (request.coreProfile) glutInitContextProfile(GLUT_CORE_PROFILE);
        if (request.forwardCompatible) glutInitContextFlags(GLUT_FORWARD_COMPATIBLE);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
        glutInitWindowSize(500, 500);
        testsupport::window = glutCreateWindow("shadowkit GL test");
        glutDisplayFunc([] {}); // freeglut ends the process on a redisplay without one
        // Let the window map and get its size before any test reads pixels back.
        for (int i = 0; i < 10; ++i) glutMainLoopEvent();
        testsupport::keepGlDriversLoaded();
    }
    return RUN_ALL_TESTS();
}

} // namespace testsupport
