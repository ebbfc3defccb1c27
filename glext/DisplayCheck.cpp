/*
 * Finds the display name in a GLUT command line and holds an Xlib connection to it; the
 * constructor keeps either the connection or the reason it failed, which reportProblem prints.
 */
#include "glext/internal/DisplayCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <X11/Xlib.h>

namespace glext {

std::string glutDisplayName(int argc, const char* const* argv) {
    std::string name;
    // The bound skips a final -display that has no value; of several, the last wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) name = argv[++i];
    }
    return name;
}

DisplayConnection::DisplayConnection(const std::string& display) {
    const char* name = display.empty() ? std::getenv("DISPLAY") : display.c_str();
    // An empty DISPLAY counts as unset.
    if (name == nullptr || name[0] == '\0') {
        why = "no X display (DISPLAY is not set)";
        return;
    }
    connection = XOpenDisplay(name);
    if (connection == nullptr) why = std::string("cannot open the X display ") + name;
}

DisplayConnection::~DisplayConnection() {
    if (connection != nullptr) XCloseDisplay(connection);
}

bool DisplayConnection::reportProblem(const char* program) const {
    if (isOpen()) return true;
    std::fprintf(stderr, "%s: %s; without a screen, run it as: xvfb-run -a %s\n", program, why.c_str(), program);
    return false;
}

} // namespace glext
