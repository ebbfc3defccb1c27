#pragma once
// GL test programs (files named *_gltest.cpp) run with one 500 x 500 GLUT window whose
// double-buffered RGBA context with depth and stencil is current for every test.

namespace testsupport {
// The GLUT window id of the test context (0 when no display could be opened).
int glTestWindow();

// The context a GL test program asks GLUT for; 0.0 is GLUT's default (a compatibility context).
struct GlContextRequest {
    int major = 0;
    int minor = 0;
    bool coreProfile = false;
    bool forwardCompatible = false;
};

// Opens the test window with that context, then runs every test: the GL test programs' main
// (GlTestEntry.cpp) with the default request; a program of its own may ask for another context.
int runGlTests(int argc, char** argv, const GlContextRequest& request);
} // namespace testsupport
