#include "texture/ScreenCapture.h"

#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/TestPaths.h"

namespace {

// Without GLUT there is no window to read (and freeglut would end the process if asked for it).
TEST(ScreenCaptureNoWindow, GivesFalseAndWritesNothing) {
    testsupport::TempDir dir;
    const std::string path = dir.file("shot.tga");
    EXPECT_FALSE(saveScreenshot(path.c_str()));
    struct stat info;
    EXPECT_NE(::stat(path.c_str(), &info), 0);
}

} // namespace
