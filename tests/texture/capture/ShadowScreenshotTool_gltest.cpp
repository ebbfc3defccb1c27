// The demo screenshot tool as a user runs it, on an X server of the test's own.
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/DemoFrame.h"
#include "support/PrivateDisplay.h"
#include "support/TestPaths.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kHeaderSize = 18;

Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs shadow-screenshot in the folder dir on the server, with the environment words given
// (env syntax) before it; its exit status.
int runScreenshot(const testsupport::PrivateDisplay& server, const testsupport::TempDir& dir,
                  const std::string& environment, const std::string& path) {
    // The tool's own process: Mesa's unloaded driver defeats the leak check there.
    const std::string tool = testsupport::binaryDir() + "/tools/screenshot/shadow-screenshot";
    const std::string command = "cd '" + dir.path() + "' && env " + environment + " DISPLAY=" + server.name() +
                                " ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" '" + tool + "' '" + path +
                                "' 700 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The TGA of a run in a temporary folder on an X server of the test's own, 500 x 500 (or the
// test is skipped without Xvfb).
void captureOnOwnServer(const std::string& environment, Bytes& file) {
    if (!testsupport::haveXvfb()) GTEST_SKIP() << "needs Xvfb";
    const testsupport::PrivateDisplay server;
    ASSERT_TRUE(server.running()) << server.failure();
    testsupport::TempDir dir;
    const std::string path = dir.file("demo.tga");
    ASSERT_EQ(runScreenshot(server, dir, environment, path), 0);
    file = readFile(path);
    ASSERT_EQ(file.size(), kHeaderSize + 500u * 500u * 3u);
}

// shadow-screenshot renders the demo's frame in a window of its own and captures it. Run where
// no textures are found, its floor is untextured: lit white, or grey in the shadow. It reads what
// the screen shows, so no other test's window may lie on top of it: the server is its own.
TEST(ShadowScreenshotTool, CapturesTheDemoFrame) {
    Bytes file;
    ASSERT_NO_FATAL_FAILURE(captureOnOwnServer("", file));
    if (::testing::Test::IsSkipped()) return;
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[16], 24);
    // The view looks down on the floor: floor at the lower left, black sky at the upper left.
    auto pixel = [&file](int x, int y) {
        const size_t offset = kHeaderSize + (size_t(y) * 500 + x) * 3;
        return Bytes(file.begin() + offset, file.begin() + offset + 3);
    };
    const Bytes lowerLeft = pixel(5, 5);
    EXPECT_GT(lowerLeft[0] + lowerLeft[1] + lowerLeft[2], 300);
    EXPECT_EQ(pixel(5, 494), (Bytes{0, 0, 0}));
}

// On Mesa's default driver, llvmpipe, a front-buffer read after the swap gives stale contents
// (black); the tool still captures the frame it rendered. The reference is the same frame drawn
// here and read from the back buffer before any swap: the two drivers may round a few edge
// pixels differently, nothing more.
TEST(ShadowScreenshotTool, CapturesTheRenderedFrameOnLlvmpipe) {
    Bytes file;
    ASSERT_NO_FATAL_FAILURE(captureOnOwnServer("-u GALLIUM_DRIVER", file));
    if (::testing::Test::IsSkipped()) return;

    ASSERT_NO_FATAL_FAILURE(testsupport::drawUntexturedDemoFrame(500, 700));
    Bytes rendered(500u * 500u * 3u);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 500, 500, GL_RGB, GL_UNSIGNED_BYTE, rendered.data());

    size_t lit = 0, differing = 0;
    for (size_t i = 0; i < rendered.size(); i += 3) {
        const uint8_t* captured = &file[kHeaderSize + i]; // B, G, R
        const int red = rendered[i], green = rendered[i + 1], blue = rendered[i + 2];
        if (red + green + blue > 60) ++lit;
        if (std::abs(captured[2] - red) > 8 || std::abs(captured[1] - green) > 8 || std::abs(captured[0] - blue) > 8)
            ++differing;
    }
    EXPECT_GT(lit, 500u * 500u / 3) << "the reference frame itself is mostly black";
    EXPECT_LT(differing, 500u * 500u / 200) << differing << " pixels differ from the rendered frame";
}

} // namespace
