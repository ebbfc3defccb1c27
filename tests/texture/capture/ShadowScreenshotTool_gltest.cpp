// The demo screenshot tool as a user runs it, on an X server of the test's own.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/PrivateDisplay.h"
#include "support/TestPaths.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kHeaderSize = 18;

Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// shadow-screenshot renders the demo's frame in a window of its own and captures it. Run where
// no textures are found, its floor is untextured: lit white, or grey in the shadow. It reads what
// the screen shows, so no other test's window may lie on top of it: the server is its own.
TEST(ShadowScreenshotTool, CapturesTheDemoFrame) {
    if (!testsupport::haveXvfb()) GTEST_SKIP() << "needs Xvfb";
    const testsupport::PrivateDisplay server;
    ASSERT_TRUE(server.running()) << server.failure();
    testsupport::TempDir dir;
    const std::string path = dir.file("demo.tga");
    // The tool's own process: Mesa's unloaded driver defeats the leak check there.
    const std::string tool = testsupport::binaryDir() + "/tools/screenshot/shadow-screenshot";
    const std::string command = "cd '" + dir.path() +
                                "' && DISPLAY=" + server.name() + " ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" '" + tool +
                                "' '" + path + "' 700 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), kHeaderSize + 500u * 500u * 3u);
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

} // namespace
