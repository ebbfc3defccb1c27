// glreport: prints the driver report of a hidden GLUT window's context; --extensions adds how
// many entry points of each group the context offers, --all also the window's buffer depths,
// the GLX version and extensions, and the texture library's profile.

#include <cstdio>
#include <cstring>
#include <string>

#include <GL/freeglut.h>

#include "glext/GlExtensions.h"
#include "glext/internal/DisplayCheck.h"
#include "tools/common/ToolCli.h"
#include "tools/glreport/ContextDetails.h"

namespace {

constexpr const char* kProgram = "glreport";

const char* const kShortUsage = "usage: glreport [--extensions | --all] [GLUT options]\n";

// The exit numbers in this text are typed by hand and have to agree with toolcli's kExit
// constants.
const char* const kUsage =
    "usage: glreport [--extensions | --all] [GLUT options]\n"
    "Opens a hidden GLUT window (RGBA, double, depth, stencil) and prints the driver report of\n"
    "its OpenGL context: vendor, renderer, version and the extensions of interest.\n"
    "\n"
    "  --extensions   also how many entry points of each group the context offers\n"
    "  --all          also the window's colour, depth and stencil bits, the GLX version and\n"
    "                 extension string, the entry-point groups, and how the texture library\n"
    "                 specifies textures in this context (its profile)\n"
    "  --core         an OpenGL 3.3 core-profile context instead of GLUT's default\n"
    "  -display DPY   the X display to use (default $DISPLAY); other GLUT options are taken too\n"
    "  -h, --help     print this help and exit (no display needed)\n"
    "  --version      print the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 no X display could be opened (said in one line; without a screen\n"
    "run it as xvfb-run -a glreport), 2 usage error.\n";

// Report prints printGlInfo alone, Extensions adds the entry-point groups, and All adds the
// remaining sections too. The choice of a core context is kept apart from it, in main's core flag.
enum class Detail { Report, Extensions, All };

} // namespace

int main(int argc, char** argv) {
    const toolcli::GlutSplit split = toolcli::splitGlutOptions(argc, argv);
    Detail detail = Detail::Report;
    bool core = false;
    // The words are handled in order and help or version returns at once. So "--help --bogus"
    // prints the help, while "--bogus --help" is a usage error.
    for (const std::string& word : split.words) {
        if (toolcli::isHelpOption(word.c_str())) {
            std::fputs(kUsage, stdout);
            return toolcli::kExitOk;
        }
        if (toolcli::isVersionOption(word.c_str())) {
            toolcli::printVersion(kProgram);
            return toolcli::kExitOk;
        }
        if (word == "--extensions" && detail != Detail::All) {
            detail = Detail::Extensions;
        } else if (word == "--all") {
            detail = Detail::All;
        } else if (word == "--core") {
            core = true;
        } else if (word != "--") {
            // An empty word is fine here: word[0] of an empty std::string is the null character,
            // so it is reported as an unexpected argument.
            const std::string what = word[0] == '-' ? "unknown option '" + word + "'"
                                                    : "unexpected argument '" + word + "'";
            return toolcli::usageError(kProgram, what, kShortUsage);
        }
    }
    // This comes before glutInit because freeglut ends the process itself when it cannot open the
    // display; checking first keeps the message and the exit status in this program's hands.
    const glext::DisplayConnection screen(split.display);
    if (!screen.reportProblem(kProgram)) return toolcli::kExitFailure;

    // glutInit takes a pointer to the count and a writable argv, and removes the words it uses, so
    // it gets a list of its own.
    toolcli::GlutArgv glutArgv(split.glutArguments);
    glutInit(glutArgv.count(), glutArgv.values());
    // The version and profile only affect windows created later, so they have to be set before
    // glutCreateWindow.
    if (core) {
        glutInitContextVersion(3, 3);
        glutInitContextProfile(GLUT_CORE_PROFILE);
    }
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(64, 64);
    // Creating the window also creates its context and makes it current, which everything printed
    // below relies on.
    const int window = glutCreateWindow(kProgram);
    glutHideWindow();
    // The report only queries the context and no GLUT loop is entered here, so the callback has
    // nothing to draw.
    glutDisplayFunc([] {});

    // Needs the current context, so it cannot move above glutCreateWindow, and it stays ahead of
    // the entry-point counts.
    loadGlEntryPoints();
    printGlInfo();
    if (detail == Detail::All) {
        printBufferBits();
        printGlxDetails();
    }
    if (detail != Detail::Report) printEntryPointGroups();
    if (detail == Detail::All) printTextureLibrary();
    // Empties stdout's buffer before the window and its context are torn down, so the report is
    // already out if the driver ends the process there.
    std::fflush(stdout);
    glutDestroyWindow(window);
    return toolcli::kExitOk;
}
