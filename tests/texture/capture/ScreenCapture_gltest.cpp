#include "texture/ScreenCapture.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
// After gtest: Xlib's macros collide with gtest's names.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include "support/CallerPixelStore.h"
#include "support/GlTestMain.h"
#include "support/TestPaths.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Colour {
    uint8_t r, g, b;
};

constexpr size_t kHeaderSize = 18;

Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

void clearRegion(int x, int y, int width, int height, Colour colour) {
    glScissor(x, y, width, height);
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

class ScreenCapture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::glTestWindow(), 0);
        // Without a window manager the window sits at (-1, -1), partly off the screen, where
        // its front buffer cannot be read.
        ASSERT_TRUE(moveTo(0, 0));
        width = glutGet(GLUT_WINDOW_WIDTH);
        height = glutGet(GLUT_WINDOW_HEIGHT);
    }

    static bool moveTo(int x, int y) {
        glutPositionWindow(x, y);
        return waitFor(
            [x, y] { return glutGet(GLUT_WINDOW_X) == x && glutGet(GLUT_WINDOW_Y) == y; });
    }

    // Lets GLUT handle the X server's answers until done() holds (a second at most).
    template <typename Done>
    static bool waitFor(Done done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            glutMainLoopEvent();
            usleep(5000);
        }
        return done();
    }

    // Makes the window width x height; false when the X server did not follow.
    bool resize(int newWidth, int newHeight) {
        glutReshapeWindow(newWidth, newHeight);
        waitFor([newWidth, newHeight] {
            return glutGet(GLUT_WINDOW_WIDTH) == newWidth &&
                   glutGet(GLUT_WINDOW_HEIGHT) == newHeight;
        });
        width = glutGet(GLUT_WINDOW_WIDTH);
        height = glutGet(GLUT_WINDOW_HEIGHT);
        // The driver takes the new size at the next frame, which is not shown: a throw-away one.
        show([](int, int) { return Colour{0, 0, 0}; });
        return width == newWidth && height == newHeight;
    }

    // Draws the frame with colourAt(x, y) (y = 0 the bottom row) in every pixel and shows it.
    template <typename ColourAt>
    void show(ColourAt colourAt) {
        glViewport(0, 0, width, height);
        glEnable(GL_SCISSOR_TEST);
        for (int y = 0; y < height; ++y) {
            // Runs of one colour in the row are cleared at once.
            for (int x = 0; x < width;) {
                int end = x + 1;
                const Colour colour = colourAt(x, y);
                while (end < width && sameColour(colourAt(end, y), colour)) ++end;
                clearRegion(x, y, end - x, 1, colour);
                x = end;
            }
        }
        glDisable(GL_SCISSOR_TEST);
        glutSwapBuffers();
        glFinish();
    }

    // The pixel bytes a capture of the shown frame must hold: bottom row first, B, G, R.
    template <typename ColourAt>
    Bytes expectedPixels(ColourAt colourAt) const {
        Bytes bytes;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Colour colour = colourAt(x, y);
                bytes.insert(bytes.end(), {colour.b, colour.g, colour.r});
            }
        return bytes;
    }

    static bool sameColour(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

    testsupport::TempDir dir;
    int width = 0;
    int height = 0;
};

TEST_F(ScreenCapture, HeaderOfThe500By500Window) {
    ASSERT_EQ(width, 500);
    ASSERT_EQ(height, 500);
    show([](int, int) { return Colour{10, 20, 30}; });
    const std::string path = dir.file("shot.tga");
    ASSERT_TRUE(saveScreenshot(path.c_str()));
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), kHeaderSize + 500u * 500u * 3u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + kHeaderSize),
              (Bytes{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0xF4, 0x01, 0xF4, 0x01, 0x18, 0x00}));
}

TEST_F(ScreenCapture, PureRedWindowGivesBlueGreenRedBytes) {
    show([](int, int) { return Colour{255, 0, 0}; });
    const std::string path = dir.file("red.tga");
    ASSERT_TRUE(saveScreenshot(path.c_str()));
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), kHeaderSize + size_t(width) * height * 3);
    size_t wrong = 0;
    for (size_t i = kHeaderSize; i < file.size(); i += 3)
        if (file[i] != 0x00 || file[i + 1] != 0x00 || file[i + 2] != 0xFF) ++wrong;
    EXPECT_EQ(wrong, 0u);
}

// Four quadrants and three marked corners: the lower-left pixel comes first, rows follow
// upward, each from left to right.
TEST_F(ScreenCapture, RowsFromTheBottomUpEachLeftToRight) {
    const int w = width, h = height;
    auto colourAt = [w, h](int x, int y) {
        if (x == 0 && y == 0) return Colour{0, 255, 0};
        if (x == w - 1 && y == 0) return Colour{255, 0, 255};
        if (x == 0 && y == h - 1) return Colour{0, 0, 255};
        return Colour{uint8_t(x < w / 2 ? 40 : 200), uint8_t(y < h / 2 ? 60 : 180), 100};
    };
    show(colourAt);
    const std::string path = dir.file("corners.tga");
    ASSERT_TRUE(saveScreenshot(path.c_str()));
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), kHeaderSize + size_t(w) * h * 3);
    EXPECT_EQ(Bytes(file.begin() + kHeaderSize, file.begin() + kHeaderSize + 3),
              (Bytes{0x00, 0xFF, 0x00}));
    EXPECT_TRUE(Bytes(file.begin() + kHeaderSize, file.end()) == expectedPixels(colourAt));
}

// The toolkit's own TGA loader reads the capture back as the picture that was shown: image
// row 0 the bottom row, pixels R, G, B.
TEST_F(ScreenCapture, TgaLoaderReadsTheCaptureBack) {
    const int h = height;
    auto colourAt = [h](int x, int y) {
        return Colour{uint8_t(x % 256), uint8_t(y < h / 3 ? 250 : 5), uint8_t(x < 7 ? 99 : 33)};
    };
    show(colourAt);
    const std::string path = dir.file("back.tga");
    ASSERT_TRUE(saveScreenshot(path.c_str()));
    std::unique_ptr<Texture> image(loadTextureImage(path.c_str()));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), width);
    ASSERT_EQ(image->getHeight(), height);
    ASSERT_EQ(image->getNumComponents(), 3);
    Bytes expected;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour colour = colourAt(x, y);
            expected.insert(expected.end(), {colour.r, colour.g, colour.b});
        }
    EXPECT_TRUE(Bytes(image->getData(), image->getData() + expected.size()) == expected);
}

struct WindowSize {
    int width, height;
};

class OddWindow : public ScreenCapture, public ::testing::WithParamInterface<WindowSize> {};

// Rows are exactly 3 x width bytes, without padding.
TEST_P(OddWindow, RowsAreTightlyPacked) {
    ASSERT_TRUE(resize(GetParam().width, GetParam().height))
        << "window stayed " << width << " x " << height;
    auto colourAt = [](int x, int y) {
        return Colour{uint8_t(30 + 40 * x), uint8_t(20 + 50 * y), 7};
    };
    show(colourAt);
    const std::string path = dir.file("odd.tga");
    ASSERT_TRUE(saveScreenshot(path.c_str()));
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), kHeaderSize + size_t(width) * height * 3);
    EXPECT_EQ(file[12] | (file[13] << 8), width);
    EXPECT_EQ(file[14] | (file[15] << 8), height);
    EXPECT_EQ(Bytes(file.begin() + kHeaderSize, file.end()), expectedPixels(colourAt));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OddWindow,
                         ::testing::Values(WindowSize{3, 4}, WindowSize{1, 1}, WindowSize{5, 2},
                                           WindowSize{3, 1}, WindowSize{257, 3}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

class CallerPackState : public ScreenCapture,
                        public ::testing::WithParamInterface<testsupport::CallerPixelState> {};

// Whatever pack state or pixel buffer the caller left, the capture holds the frame shown (a
// window narrower than the caller's row length, shorter than its skipped rows) and the caller
// gets the state back.
TEST_P(CallerPackState, CaptureHoldsTheFrameAndCallersStateIsKept) {
    ASSERT_TRUE(resize(40, 30)) << "window stayed " << width << " x " << height;
    auto colourAt = [](int x, int y) {
        return Colour{uint8_t(6 * x), uint8_t(8 * y), uint8_t(x == y ? 250 : 3)};
    };
    show(colourAt);
    const std::string path = dir.file("state.tga");
    testsupport::CallerPixelStore caller(testsupport::PixelSide::pack, GetParam());
    ASSERT_TRUE(caller.isSet());
    ASSERT_TRUE(saveScreenshot(path.c_str()));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(caller.differences(), "");
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), kHeaderSize + size_t(width) * height * 3);
    EXPECT_TRUE(Bytes(file.begin() + kHeaderSize, file.end()) == expectedPixels(colourAt));
}

INSTANTIATE_TEST_SUITE_P(States, CallerPackState,
                         ::testing::ValuesIn(testsupport::callerPixelStates()),
                         [](const ::testing::TestParamInfo<testsupport::CallerPixelState>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ScreenCapture, LargerExistingFileIsTruncated) {
    const std::string path = dir.file("old.tga");
    ASSERT_TRUE(testsupport::writeFile(path, std::string(4 << 20, '\xAA')));
    show([](int, int) { return Colour{1, 2, 3}; });
    ASSERT_TRUE(saveScreenshot(path.c_str()));
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), kHeaderSize + size_t(width) * height * 3);
    EXPECT_EQ(file.back(), 1); // the last pixel's red byte, no old byte left
}

TEST_F(ScreenCapture, NewFileIsReadableAndWritable) {
    const mode_t saved = umask(0);
    const std::string path = dir.file("mode.tga");
    const bool written = saveScreenshot(path.c_str());
    umask(saved);
    ASSERT_TRUE(written);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(ScreenCapture, MissingDirectoryGivesFalseAndCreatesNothing) {
    const std::string folder = dir.file("absent");
    EXPECT_FALSE(saveScreenshot((folder + "/shot.tga").c_str()));
    EXPECT_FALSE(exists(folder));
}

TEST_F(ScreenCapture, FailedWriteGivesFalse) {
    if (!exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(saveScreenshot("/dev/full"));
}

// Some drivers cannot read the front buffer of a window that reaches past the screen: the
// capture then fails without touching the file, and the program goes on.
TEST_F(ScreenCapture, WindowPartlyOffTheScreenDoesNotEndTheProgram) {
    show([](int, int) { return Colour{0, 0, 255}; });
    ASSERT_TRUE(moveTo(-20, -30));
    const std::string path = dir.file("off.tga");
    if (saveScreenshot(path.c_str()))
        EXPECT_EQ(readFile(path).size(), kHeaderSize + size_t(width) * height * 3);
    else
        EXPECT_FALSE(exists(path));
    ASSERT_TRUE(moveTo(0, 0));
    show([](int, int) { return Colour{0, 0, 255}; });
    ASSERT_TRUE(saveScreenshot(path.c_str()));
    EXPECT_EQ(readFile(path).back(), 0);
}

TEST_F(ScreenCapture, NullPathGivesFalse) { EXPECT_FALSE(saveScreenshot(nullptr)); }

// The capture switches to the front buffer and tight rows only for its own read.
TEST_F(ScreenCapture, CallersReadStateIsKept) {
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    ASSERT_TRUE(saveScreenshot(dir.file("state.tga").c_str()));
    GLint readBuffer = 0, alignment = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(readBuffer, GL_BACK);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
