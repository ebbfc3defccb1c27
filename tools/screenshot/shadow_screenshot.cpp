// shadow-screenshot: renders one frame of the shadow demo with the light where the given time
// puts it, and saves what the window shows with saveScreenshot.
//   shadow-screenshot OUTPUT.tga [MILLISECONDS]   (default 700)
// It reads the demo's images from ../../Textures/ relative to the working directory, as
// shadow-demo does, or from the installed share/shadowkit/Textures/ beside its own bin/.
#include <cstdio>
#include <string>
#include <vector>

#include <GL/freeglut.h>

#include "base/AsciiCase.h"
#include "demo/AppShell.h"
#include "demo/Display.h"
#include "demo/LightOrbit.h"
#include "demo/SceneTextures.h"
#include "glext/GlExtensions.h"
#include "glext/internal/DisplayCheck.h"
#include "texture/ScreenCapture.h"
#include "tools/common/ToolCli.h"

namespace {

constexpr const char* kProgram = "shadow-screenshot";
constexpr long kDefaultMilliseconds = 700;
// One day of the light's orbit is plenty; the demo's clock is an int of milliseconds.
constexpr long kMaxMilliseconds = 86400000;

const char* const kShortUsage = "usage: shadow-screenshot OUTPUT.tga [MILLISECONDS]\n";

const char* const kUsage =
    "usage: shadow-screenshot OUTPUT.tga [MILLISECONDS]\n"
    "Renders one frame of the shadow demo (500 x 500) with the light where MILLISECONDS\n"
    "(0 to 86400000, default 700) of its orbit put it, and writes what the window shows as an\n"
    "uncompressed 24-bit TGA (OUTPUT must end in .tga; other formats: convert the TGA).\n"
    "The frame is drawn into the front buffer as well, which the capture reads, so every Mesa\n"
    "driver (llvmpipe too) gives the frame. The images oak.bmp and Oxidated.jpg come from\n"
    "../../Textures/ relative to the working directory, as shadow-demo reads them, or else from\n"
    "the installed share/shadowkit/Textures/ found from the program's own folder (the\n"
    "installation may be moved); where neither holds them, the frame is drawn untextured and a\n"
    "line on stderr says so. GLUT options (-display DPY) are taken too.\n"
    "\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Exit status: 0 written, 1 failed (no display: run it as xvfb-run -a shadow-screenshot ...;\n"
    "or OUTPUT cannot be written), 2 usage error (OUTPUT not ending in .tga among them).\n";

// textureFolder: where the two images are, empty to draw untextured.
void renderFrame(long elapsedMs, const std::string& textureFolder) {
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
    if (!textureFolder.empty()) loadSceneTexturesFrom(textureFolder);

    // Let the window map and take its size; the first frames may go to buffers the window
    // system has not shown yet.
    for (int i = 0; i < 20; ++i) glutMainLoopEvent();
    updateLight(static_cast<int>(elapsedMs));
    for (int frame = 0; frame < 3; ++frame) {
        display();
        glutMainLoopEvent();
    }
    // The frame once more, straight into the front buffer that saveScreenshot reads: after a
    // swap Mesa's llvmpipe answers a front-buffer read with stale contents (softpipe and
    // hardware drivers with the frame shown, which this same frame is).
    glDrawBuffer(GL_FRONT);
    drawFrame();
    glFinish();
    glDrawBuffer(GL_BACK);
}

bool endsWithTga(const std::string& path) {
    return path.size() > 4 && lowerAscii(path.substr(path.size() - 4)) == ".tga";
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
    if (!endsWithTga(output)) {
        return toolcli::usageError(kProgram, "OUTPUT must end in .tga (the capture is a TGA file), not '" + output + "'",
                                   kShortUsage);
    }
    const glext::DisplayConnection screen(split.display);
    if (!screen.reportProblem(kProgram)) return toolcli::kExitFailure;

    std::string whyNone;
    const std::string textureFolder = findSceneTextureFolder(whyNone);
    if (textureFolder.empty()) std::fprintf(stderr, "%s: %s; the frame is drawn untextured\n", kProgram, whyNone.c_str());

    toolcli::GlutArgv glutArgv(split.glutArguments);
    glutInit(glutArgv.count(), glutArgv.values());
    renderFrame(elapsedMs, textureFolder);
    if (!saveScreenshot(output.c_str())) {
        toolcli::reportFailure(kProgram, output, "the window could not be captured or written");
        return toolcli::kExitFailure;
    }
    return toolcli::kExitOk;
}
