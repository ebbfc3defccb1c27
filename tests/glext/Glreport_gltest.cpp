// The glreport tool, run as its own process on the same display as this test.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include <GL/gl.h>
#include <GL/glx.h>

#include "glext/GlExtensions.h"
#include "glext/internal/EntryPointTable.h"

namespace {

// What one run of the tool leaves behind. A status of -1 means the process could not be started or
// did not exit normally, so it can't be mistaken for a real exit code, which is 0 to 255.
struct ToolRun {
    std::string output;
    int status = -1;
};

// The arguments are pasted unquoted into a shell command line, so a caller can pass several
// options or a redirection in one string. Only standard output reaches the pipe unless the caller
// adds 2>&1.
ToolRun runGlreport(const std::string& arguments) {
    ToolRun run;
    // NOTE: freeglut's exit handler closes the display, which unloads Mesa's driver before
    // LeakSanitizer looks, so the driver's allocations would show as leaks of no module.
    const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
                                std::string(GLREPORT_PATH) + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    // Reads until end of file, so the tool's whole output is taken before pclose waits for it to
    // exit.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code, so it has to be decoded. A tool ended by a
    // signal keeps -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The report printed in this process from its current context, as the reference for the tool's
// output. The two can match only while both contexts come from the same driver.
std::string ownReport() {
    ::testing::internal::CaptureStdout();
    printGlInfo();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// "  NAME   N of M" lines of the group listing.
std::map<std::string, std::pair<std::size_t, std::size_t>> groupCounts(const std::string& text) {
    std::map<std::string, std::pair<std::size_t, std::size_t>> counts;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // For "  GL_X   3 of 12", " of " is found at 10 and the number starts at 9. The name is
        // cut from 2 to 9 and loses its trailing spaces, giving GL_X with the pair 3 and 12.
        // Searching from the right keeps the parse independent of the padding's width.
        const std::size_t of = line.rfind(" of ");
        // Must come before the arithmetic on the position below, which is meaningless for npos.
        // Lines that lack the indent or " of " are skipped, so headings and other report text may
        // be passed in as well.
        if (line.compare(0, 2, "  ") != 0 || of == std::string::npos) continue;
        const std::size_t numberStart = line.rfind(' ', of - 1) + 1;
        std::string name = line.substr(2, numberStart - 2);
        name.erase(name.find_last_not_of(' ') + 1);
        counts[name] = {std::stoul(line.substr(numberStart, of - numberStart)),
                        std::stoul(line.substr(of + 4))};
    }
    return counts;
}

TEST(Glreport, PrintsTheDriverReport) {
    const ToolRun run = runGlreport("");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, ownReport());
}

TEST(Glreport, ListsTheEntryPointGroupsFound) {
    const ToolRun run = runGlreport("--extensions");
    EXPECT_EQ(run.status, 0);
    const std::string report = ownReport();
    // Asserted because the next line cuts the report off by its length; only the text after it is
    // parsed as groups.
    ASSERT_EQ(run.output.compare(0, report.size(), report), 0) << run.output;
    const auto counts = groupCounts(run.output.substr(report.size()));

    // Fills this process's own pointers, which loadedEntryPoints counts below for comparison with
    // the tool's figures.
    loadGlEntryPoints();
    const glext::EntryPointGroup* (*tables[])(std::size_t*) = {
        glext::glEntryPointGroups, glext::wglEntryPointRows, glext::glxEntryPointRows};
    std::size_t listed = 0;
    for (auto table : tables) {
        std::size_t count = 0;
        const glext::EntryPointGroup* groups = table(&count);
        for (std::size_t i = 0; i < count; ++i, ++listed) {
            const auto found = counts.find(groups[i].name);
            ASSERT_NE(found, counts.end()) << groups[i].name;
            EXPECT_EQ(found->second.first, glext::loadedEntryPoints(groups[i])) << groups[i].name;
            EXPECT_EQ(found->second.second, groups[i].count) << groups[i].name;
        }
    }
    // Catches groups the tool lists beyond the tables. As the map is keyed by name, a name
    // occurring twice in the tables would also make the sizes differ.
    EXPECT_EQ(counts.size(), listed);
    EXPECT_EQ(counts.at("GL_ARB_multitexture"), std::make_pair(std::size_t{10}, std::size_t{10}));
}

TEST(Glreport, RefusesUnknownArguments) {
    // The redirection merges standard error into the pipe, so the messages are compared wherever
    // the tool writes them.
    const ToolRun run = runGlreport("--bogus 2>&1");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "glreport: unknown option '--bogus'\n"
                          "usage: glreport [--extensions | --all] [GLUT options]\n"
                          "Try 'glreport --help' for more information.\n");
}

int integerOf(GLenum name) {
    // Stays 0 if the query fails, as glGetIntegerv then leaves the variable untouched.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// --all: the buffers of a window made as this test's (RGBA, double, depth, stencil), the GLX
// version and extensions of this display, then the groups of --extensions.
TEST(Glreport, AllAddsTheBuffersAndGlx) {
    const ToolRun run = runGlreport("--all");
    EXPECT_EQ(run.status, 0);
    Display* display = glXGetCurrentDisplay();
    int major = 0, minor = 0;
    ASSERT_TRUE(glXQueryVersion(display, &major, &minor));
    std::ostringstream expected;
    expected << ownReport() << "Colour bits: red " << integerOf(GL_RED_BITS) << ", green "
             << integerOf(GL_GREEN_BITS) << ", blue " << integerOf(GL_BLUE_BITS) << ", alpha "
             << integerOf(GL_ALPHA_BITS) << "\nDepth bits: " << integerOf(GL_DEPTH_BITS)
             << "\nStencil bits: " << integerOf(GL_STENCIL_BITS)
             << "\nDouble buffered: yes\nGLX version: " << major << "." << minor
             << "\nGLX extensions: " << glXQueryExtensionsString(display, DefaultScreen(display))
             << "\nGL entry points found:\n";
    // Only the start is compared, since the group listing follows. substr shortens itself when the
    // output is too short, so that shows as a mismatch.
    EXPECT_EQ(run.output.substr(0, expected.str().size()), expected.str());
    // Makes sure the window really has a stencil buffer, so the comparison above was not merely of
    // two zeros.
    EXPECT_GE(integerOf(GL_STENCIL_BITS), 1);
    EXPECT_EQ(groupCounts(run.output).size(), groupCounts(runGlreport("--extensions").output).size());
}

// The texture library's part of --all ends the output and names the context's profile.
TEST(Glreport, AllEndsWithTheTextureLibrarysProfile) {
    struct Case {
        const char* arguments;
        const char* part;
    };
    const Case cases[] = {
        {"--all", "Texture library: compatibility profile\n"
                  "  internal formats: component counts 3 and 4, GL_ALPHA\n"
                  "  grey images: GL_ALPHA\n"
                  "  mipmaps: gluBuild1DMipmaps, gluBuild2DMipmaps, GL_GENERATE_MIPMAP\n"},
        {"--all --core", "Texture library: core profile\n"
                         "  internal formats: GL_R8, GL_RGB8, GL_RGBA8\n"
                         "  grey images: GL_R8 swizzled to (0, 0, 0, R), sampled as alpha\n"
                         "  mipmaps: glGenerateMipmap, level 0 sized as GLU sizes it\n"},
    };
    // Asked once of this test's context and expected of both runs, so the driver has to offer the
    // extension alike in the compatibility and core profiles.
    const bool s3tc = extensionSupported("GL_EXT_texture_compression_s3tc");
    for (const Case& c : cases) {
        const ToolRun run = runGlreport(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments;
        const std::string expected =
            std::string(c.part) + "  S3TC compressed images: " + (s3tc ? "yes" : "no") + "\n";
        // Keeps the unsigned subtraction below from wrapping round when the output is shorter than
        // the expected ending.
        ASSERT_GE(run.output.size(), expected.size()) << c.arguments;
        EXPECT_EQ(run.output.substr(run.output.size() - expected.size()), expected) << c.arguments;
    }
    // --core without --all: the driver report of a core context, without the texture part.
    const ToolRun report = runGlreport("--core");
    EXPECT_EQ(report.status, 0);
    EXPECT_NE(report.output.find("Core Profile"), std::string::npos) << report.output;
    EXPECT_EQ(report.output.find("Texture library"), std::string::npos);
}

} // namespace
