#pragma once
// Whether a GL program can open its X display, asked before GLUT, which would otherwise end the
// process with a raw "failed to open display" line of its own.

#include <string>

struct _XDisplay;

namespace glext {

// The display that glutInit opens for this command line: the value of GLUT's -display option,
// or empty for $DISPLAY.
std::string glutDisplayName(int argc, const char* const* argv);

// A connection to the X display (empty name: $DISPLAY), held while the object lives. It must
// outlive glutInit and the window's creation: an Xvfb started without -noreset (as xvfb-run
// starts it) resets when its last client leaves, and GLUT's own connection fails meanwhile.
class DisplayConnection {
public:
    explicit DisplayConnection(const std::string& display);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    bool isOpen() const { return connection != nullptr; }
    // True when open. Otherwise prints the one line
    // "PROGRAM: PROBLEM; without a screen, run it as: xvfb-run -a PROGRAM" on stderr, PROBLEM
    // being "no X display (DISPLAY is not set)" or "cannot open the X display NAME", and returns
    // false (the caller then ends with status 1).
    bool reportProblem(const char* program) const;

private:
    _XDisplay* connection = nullptr;
    std::string why;
};

} // namespace glext
