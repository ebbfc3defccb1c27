#pragma once
// GL test programs (files named *_gltest.cpp) run with one 500 x 500 GLUT window whose
// double-buffered RGBA context with depth and stencil is current for every test.

namespace testsupport {
// The GLUT window id of the test context (0 when no display could be opened).
int glTestWindow();
} // namespace testsupport
