// The real shadow-demo program on an X server of the test's own, driven with xdotool.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/PrivateDisplay.h"
#include "support/TestPaths.h"
#include "support/WaitBounds.h"
// After gtest: Xlib's macros (None, Bool) collide with gtest's names.
#include <X11/Xlib.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

const char* const kTitle = "OpenGL stencil shadow volume demo (z-pass)";

std::string runAndRead(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
    return output;
}

// This process's environment for the program, on the given display, with leak checking off in
// a sanitized build:
// Mesa unloads its driver at exit, and LeakSanitizer then reports the driver's own
// allocations from an unknown module, which no suppression can name. Address and undefined
// behaviour checks stay on.
std::vector<std::string> childEnvironment(const std::string& display) {
    std::vector<std::string> entries{"DISPLAY=" + display};
    bool hasAsanOptions = false;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        if (text.rfind("DISPLAY=", 0) == 0) continue;
        if (text.rfind("ASAN_OPTIONS=", 0) == 0) {
            text += ":detect_leaks=0";
            hasAsanOptions = true;
        }
        entries.push_back(text);
    }
    if (!hasAsanOptions) entries.push_back("ASAN_OPTIONS=detect_leaks=0");
    return entries;
}

// One shadow-demo process on a display; killed at the end of the test if it is still running.
class DemoProcess {
public:
    explicit DemoProcess(const std::string& display) : display_(display) {
        const std::vector<std::string> environment = childEnvironment(display);
        std::vector<char*> envp;
        for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(SHADOW_DEMO_BINARY), nullptr};
        if (posix_spawn(&pid_, SHADOW_DEMO_BINARY, nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
    }
    ~DemoProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // The X window with the demo's exact title, or an empty string. The display is the test's
    // own, so the one window of that title is this process's. Searched until it shows, within
    // a bound only a program that never opens its window reaches; empty at once if it ended.
    std::string findWindow() {
        const std::string command =
            "DISPLAY=" + display_ +
            " xdotool search --name '^OpenGL stencil shadow volume demo \\(z-pass\\)$' 2>/dev/null";
        const auto deadline = std::chrono::steady_clock::now() + testsupport::waitBound(120s);
        while (std::chrono::steady_clock::now() < deadline && !ended()) {
            const std::string found = runAndRead(command);
            const size_t end = found.find('\n');
            if (end != std::string::npos && end > 0) return found.substr(0, end);
            std::this_thread::sleep_for(50ms);
        }
        return std::string();
    }

    // Sends the key's press and release straight to the window (no focus needed). When the
    // press ends the program, xdotool fails on the release; that is not checked here.
    void sendKey(const std::string& window, const std::string& key) const {
        const std::string command =
            "DISPLAY=" + display_ + " xdotool key --window " + window + " " + key + " 2>/dev/null";
        [[maybe_unused]] int status = std::system(command.c_str());
    }

    // The exit status once the process has ended, or -1 if it is still running after wait.
    int waitForExit(std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!ended() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
        return ended() ? status_ : -1;
    }

private:
    // Whether the process has ended; its status is kept in status_.
    bool ended() {
        int status = 0;
        if (!exited_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return exited_;
    }

    std::string display_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = -1;
};

class ShadowDemoProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::haveXvfb()) GTEST_SKIP() << "needs Xvfb";
        server = std::make_unique<testsupport::PrivateDisplay>();
        ASSERT_TRUE(server->running()) << server->failure();
        demo = std::make_unique<DemoProcess>(server->name());
        ASSERT_TRUE(demo->started());
        window = demo->findWindow();
        ASSERT_FALSE(window.empty()) << "no window titled \"" << kTitle << "\" (exit status "
                                     << demo->waitForExit(0ms) << ", -1: still running)";
    }

    // Declared first, so that the process is gone before its X server.
    std::unique_ptr<testsupport::PrivateDisplay> server;
    std::unique_ptr<DemoProcess> demo;
    std::string window;
};

class ExitKeyProcessTest : public ShadowDemoProcessTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(ExitKeyProcessTest, EndsTheProgramWithStatusZero) {
    demo->sendKey(window, GetParam());
    EXPECT_EQ(demo->waitForExit(testsupport::waitBound(60s)), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ExitKeyProcessTest, ::testing::Values("q", "Q", "Escape"));

class OtherKeyProcessTest : public ShadowDemoProcessTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherKeyProcessTest, LeavesTheProgramRunning) {
    demo->sendKey(window, GetParam());
    EXPECT_EQ(demo->waitForExit(1500ms), -1) << "the program ended";
    demo->sendKey(window, "q");
    EXPECT_EQ(demo->waitForExit(testsupport::waitBound(60s)), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, OtherKeyProcessTest, ::testing::Values("x", "space"));

// What a window manager sends when the user closes the window.
TEST_F(ShadowDemoProcessTest, ClosingTheWindowEndsWithStatusZero) {
    Display* display = XOpenDisplay(server->name().c_str());
    ASSERT_NE(display, nullptr);
    const Window id = std::stoul(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, id, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    EXPECT_EQ(demo->waitForExit(testsupport::waitBound(60s)), 0);
}

} // namespace
