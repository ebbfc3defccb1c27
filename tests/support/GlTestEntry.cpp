// The main of the GL test programs (the plain ones link gtest_main instead): one window with
// GLUT's default context.

#include "support/GlTestMain.h"

int main(int argc, char** argv) { return testsupport::runGlTests(argc, argv, {}); }
