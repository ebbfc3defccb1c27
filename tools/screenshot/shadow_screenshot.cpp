// shadow-screenshot: renders one frame of the shadow demo with the light where the given time
// puts it, and saves what the window shows with saveScreenshot.
//   shadow-screenshot OUTPUT.tga [MILLISECONDS]   (default 1500)
// Like shadow-demo it reads ../../Textures/ relative to the working directory.
#include <cstdio>
#include <string>
#include <vector>

#include <GL/freeglut.h>

#include "demo/AppShell.h"
#include "demo/Display.h"
#include "demo/LightOrbit.h"
#include "demo/SceneTextures.h"
#include "glext/GlExtensions.h"
#include "texture/ScreenCapture.h"
#include "tools/common/ToolCli.h"

namespace {

constexpr const char* kProgram = "shadow-screenshot";
constexpr long kDefaultMilliseconds = 1500;
// One day of the light's orbit is plenty; the demo's clock is an int of milliseconds.
constexpr long kMaxMilliseconds = 86400000;

const char* const kShortUsage = "usage: shadow-screenshot OUTPUT.tga [MILLISECONDS]\n";

const char* const kUsage =
    "usage: shadow-screenshot OUTPUT.tga [MILLISECONDS]\n"
    "Renders one frame of the shadow demo (500 x 500) with the light where MILLISECONDS\n"
    "(0 to 86400000, default 1500) of its orbit put it, and writes what the window shows as an\n"
    "uncompressed 24-bit TGA. Reads ../../Textures/ relative to the working directory, as\n"
    "shadow-demo does. GLUT options (-display DPY) are taken too.\n"
    "\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Exit status: 0 written, 1 failed (no display, or OUTPUT cannot be written), 2 usage error.\n";

void renderFrame(long elapsedMs) {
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
    updateLight(static_cast<int>(elapsedMs));
    for (int frame = 0; frame < 3; ++frame) {
        display();
        glutMainLoopEvent();
    }
    glFinish();
}

} // namespace

int main(int argc, char** argv) {
    const toolcli::GlutSplit split = toolcli::splitGlutOptions(argc, argv);
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (const std::string& word : split.words) {
        if (!optionsEnded && toolcli::isHelpOption(word.c_str())) {
            std::fputs(kUsage, stdout);
            return toolcli::kExitOk;
        }
        if (!optionsEnded && toolcli::isVersionOption(word.c_str())) {
            toolcli::printVersion(kProgram);
            return toolcli::kExitOk;
        }
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && word.size() > 1 && word[0] == '-' &&
                   !(word[1] >= '0' && word[1] <= '9')) {
            return toolcli::usageError(kProgram, "unknown option '" + word + "'", kShortUsage);
        } else {
            positional.push_back(word);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        return toolcli::usageError(kProgram, positional.empty() ? "no OUTPUT.tga" : "too many arguments",
                                   kShortUsage);
    }
    long elapsedMs = kDefaultMilliseconds;
    if (positional.size() == 2 &&
        !toolcli::parseNumber(positional[1].c_str(), 0, kMaxMilliseconds, elapsedMs)) {
        return toolcli::usageError(kProgram, "MILLISECONDS must be a whole number from 0 to 86400000, not '" +
                                   positional[1] + "'", kShortUsage);
    }
    const std::string& output = positional[0];
    std::string problem = toolcli::outputFileProblem(output);
    if (!problem.empty()) {
        toolcli::reportFailure(kProgram, output, problem);
        return toolcli::kExitFailure;
    }
    problem = toolcli::displayProblem(split.display);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
        return toolcli::kExitFailure;
    }

    toolcli::GlutArgv glutArgv(split.glutArguments);
    glutInit(glutArgv.count(), glutArgv.values());
    renderFrame(elapsedMs);
    if (!saveScreenshot(output.c_str())) {
        toolcli::reportFailure(kProgram, output, "the window could not be captured or written");
        return toolcli::kExitFailure;
    }
    return toolcli::kExitOk;
}
