// The tests of this program run on an OpenGL 3.3 core-profile context.

#include "support/GlTestMain.h"

int main(int argc, char** argv) {
    testsupport::GlContextRequest core;
    core.major = 3;
    core.minor = 3;
    core.coreProfile = true;
    return testsupport::runGlTests(argc, argv, core);
}
