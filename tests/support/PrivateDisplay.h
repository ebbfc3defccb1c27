#pragma once
// An X server (Xvfb) of one test's own. A test that finds a program's window by its title,
// sends it keys or reads its pixels from the screen meets no window of another test there:
// on the shared display another program may show a window of the same title on top.

#include <sys/types.h>

#include <string>

namespace testsupport {

class PrivateDisplay {
public:
    // Starts the server and waits until it takes connections.
    PrivateDisplay();
    // Ends the server.
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool running() const { return !name_.empty(); }
    // ":N", for DISPLAY; empty when the server did not start.
    const std::string& name() const { return name_; }
    // Why it did not start.
    const std::string& failure() const { return failure_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string failure_;
};

// Whether an Xvfb program is on the PATH.
bool haveXvfb();

} // namespace testsupport
