// The main of the programs that run MakersInEveryProfile.cpp: the context they ask GLUT for
// comes from the build (SHADOWKIT_CONTEXT_MAJOR/MINOR, SHADOWKIT_CORE_PROFILE,
// SHADOWKIT_FORWARD_COMPATIBLE).

#include "support/GlTestMain.h"

int main(int argc, char** argv) {
    testsupport::GlContextRequest request;
    request.major = SHADOWKIT_CONTEXT_MAJOR;
    request.minor = SHADOWKIT_CONTEXT_MINOR;
    request.coreProfile = SHADOWKIT_CORE_PROFILE != 0;
    request.forwardCompatible = SHADOWKIT_FORWARD_COMPATIBLE != 0;
    return testsupport::runGlTests(argc, argv, request);
}
