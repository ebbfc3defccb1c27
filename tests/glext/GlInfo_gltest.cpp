// The driver report of a real context (Mesa llvmpipe under Xvfb), read from standard output.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "glext/GlExtensions.h"
#include "glext/ExtensionTokens.h"

namespace {

// Captures what printGlInfo writes and splits it into lines without their newlines. The newline
// that ends the report adds no empty last line, so the size is the number of printed lines.
std::vector<std::string> reportLines() {
    ::testing::internal::CaptureStdout();
    printGlInfo();
    std::fflush(stdout);
    std::istringstream report(::testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(report, line);) lines.push_back(line);
    return lines;
}

// Needs a current context: glGetString returns null without one, and a std::string must not be
// built from null.
std::string glString(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

TEST(GlInfo, HeadingAndAlignedDriverStrings) {
    const std::vector<std::string> lines = reportLines();
    // Stops the test before the fixed indexes below could run past a short report.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Graphics card and driver information:");
    // The three labels are padded to ten characters, so the values start in the same column.
    EXPECT_EQ(lines[1], "Vendor:   " + glString(GL_VENDOR));
    EXPECT_EQ(lines[2], "Renderer: " + glString(GL_RENDERER));
    EXPECT_EQ(lines[3], "Version:  " + glString(GL_VERSION));
}

// The extension lines follow the report's own order, whatever the string's order.
TEST(GlInfo, ExtensionLinesInReportOrder) {
    const std::set<std::string> tokens =
        extensionTokens(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    std::vector<std::string> expected;
    // The value starts at 0 because glGetIntegerv writes nothing for a name it rejects.
    auto limit = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return std::to_string(value);
    };
    // The order of these checks is the order expected of the report, so a line added to the report
    // needs its check at the matching place here.
    if (tokens.count("GL_ARB_multitexture")) {
        expected.push_back("ARB_multitexture supported.");
        expected.push_back("Max texture units " + limit(GL_MAX_TEXTURE_UNITS_ARB) + ".");
    }
    if (tokens.count("GL_NV_register_combiners")) {
        expected.push_back("NV_register_combiners supported.");
        expected.push_back("Max general combiners " + limit(0x854D) + ".");
    }
    if (tokens.count("GL_ARB_vertex_buffer_object")) expected.push_back("VBO supported.");
    if (tokens.count("GL_NV_occlusion_query")) {
        expected.push_back("NV_occlusion_query extension supported.");
    }
    if (tokens.count("GL_SGIS_generate_mipmap")) {
        expected.push_back("GL_SGIS_generate_mipmap extension supported.");
    }
    if (tokens.count("GL_ARB_vertex_program")) {
        expected.push_back("GL_ARB_vertex_program extension supported.");
    }
    const std::vector<std::string> lines = reportLines();
    ASSERT_GE(lines.size(), 4u);
    // Skips the heading and the three driver strings, then compares the whole remainder, so an
    // extra line fails as well as a missing one. With just multitexture and vertex buffer objects
    // listed, three lines are expected and the report has seven.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), expected);
}

TEST(GlInfo, LlvmpipeReportsMultitextureWithItsUnits) {
    // The line position and the unit count below are those of llvmpipe, so another renderer skips
    // the test.
    if (glString(GL_RENDERER).find("llvmpipe") == std::string::npos) {
        GTEST_SKIP() << "not llvmpipe";
    }
    const std::vector<std::string> lines = reportLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[4], "ARB_multitexture supported.");
    EXPECT_EQ(lines[5], "Max texture units 8.");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("NV_register_combiners"), std::string::npos);
    }
}

} // namespace
