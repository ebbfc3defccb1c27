// The real shadow-lab and shadow-meshgen programs: options, refusals and a headless run.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/PrivateDisplay.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"
#include "support/WaitBounds.h"

namespace {

using tooltest::quoted;
using tooltest::runTool;
using tooltest::ToolRun;

// Mesa's driver leaves allocations behind at exit that no suppression can name once it is
// unloaded; address and undefined-behaviour checks stay on. A run that opens a window gets the
// display of a PrivateDisplay.
ToolRun runLab(const std::string& arguments, const std::string& folder, const std::string& display = "") {
    // An empty display adds nothing, so the run inherits the caller's DISPLAY. The program is
    // started through env because assignments stand before its name, and $ASAN_OPTIONS is left for
    // the shell to expand. detect_leaks=0 comes last so that it wins over an inherited setting of
    // the same option.
    const std::string onDisplay = display.empty() ? "" : "DISPLAY=" + display + " ";
    return runTool("env", onDisplay + "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + quoted(SHADOW_LAB_BINARY) + " " +
                              arguments,
                   folder);
}

std::string makeShape(const testsupport::TempDir& dir, const std::string& shape) {
    const std::string path = dir.file(shape + ".obj");
    // A failure here is recorded with EXPECT, since ASSERT returns without a value and cannot be
    // used in a function that returns a string. The caller therefore gets the path even when the
    // generator failed, and its own checks fail after this one.
    const ToolRun run = runTool(SHADOW_MESHGEN_BINARY, shape + " " + quoted(path), dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return path;
}

// The tests that open the program's window run it on an X server of their own: the key test
// finds the window by its title, and no other test's window may take its keys or its place.
#define START_PRIVATE_DISPLAY(server)                                        \
    if (!testsupport::haveXvfb()) GTEST_SKIP() << "needs Xvfb";              \
    const testsupport::PrivateDisplay server;                                \
    ASSERT_TRUE(server.running()) << server.failure()

TEST(ShadowLabProcess, HelpAndVersion) {
    testsupport::TempDir dir;
    const ToolRun help = runLab("--help", dir.path());
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match at the very start alone, so comparing it with 0 asks whether
    // the text begins with the words, without searching the rest.
    EXPECT_EQ(help.out.rfind("usage: shadow-lab", 0), 0u) << help.out;
    for (const char* option : {"--eye", "--light", "--technique", "--stencil", "--mesh", "--size", "--frames",
                               "--screenshot", "--benchmark", "--untextured", "--textures", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_TRUE(help.err.empty());
    const ToolRun version = runLab("--version", dir.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("shadow-lab (shadowkit) ", 0), 0u) << version.out;
}

// One refused command line. The arguments go to the shell unquoted, so several words become
// several arguments and '' becomes an empty one. The message is what follows "shadow-lab: " on
// stderr, and may stop early.
struct BadOption {
    const char* arguments;
    const char* message;
};

class ShadowLabBadOption : public ::testing::TestWithParam<BadOption> {};

// The complaint belongs on stderr with stdout left empty, the reverse of --help. No private
// display is started, so these cases also run where Xvfb is missing.
TEST_P(ShadowLabBadOption, NamesTheOptionAndExitsWithTwo) {
    testsupport::TempDir dir;
    const ToolRun run = runLab(GetParam().arguments, dir.path());
    EXPECT_EQ(run.status, 2);
    // Compared as a prefix, which lets a table entry such as "--size: expected WxH" leave out the
    // rest of the line.
    EXPECT_EQ(run.err.rfind(std::string("shadow-lab: ") + GetParam().message, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("Try 'shadow-lab --help'"), std::string::npos);
    EXPECT_TRUE(run.out.empty());
}

// Some entries are well formed but have values that cannot be used: 0x10 is a width of 0 and a
// height of 10, not a hexadecimal number, and 1e99 fits a double but not a float, whose largest
// value is about 3.4e38. The bare --frames stands last on its line, so nothing follows that could
// be taken as its value.
INSTANTIATE_TEST_SUITE_P(
    Options, ShadowLabBadOption,
    ::testing::Values(BadOption{"--eye 1,2", "--eye: expected X,Y,Z, got '1,2'"},
                      BadOption{"--eye 1,2,x", "--eye: expected X,Y,Z, got '1,2,x'"},
                      BadOption{"--eye 1,2,3,4", "--eye: expected X,Y,Z, got '1,2,3,4'"},
                      BadOption{"--eye 0,0,5", "--eye: the camera must not stand on the Z axis"},
                      BadOption{"--eye 1e99,0,0", "--eye: expected X,Y,Z, got '1e99,0,0'"},
                      BadOption{"--light 1,2,3,4,5", "--light: expected X,Y,Z[,W]"},
                      BadOption{"--light 0,0,0,1", "--light: expected X,Y,Z[,W]"},
                      BadOption{"--light nan,1,1", "--light: expected X,Y,Z[,W]"},
                      BadOption{"--technique zmiddle", "--technique: expected zpass, zfail or auto, got 'zmiddle'"},
                      BadOption{"--stencil one-sided", "--stencil: expected two-sided or two-pass, got 'one-sided'"},
                      BadOption{"--size 500", "--size: expected WxH"},
                      BadOption{"--size 0x10", "--size: expected WxH"},
                      BadOption{"--size 99999x10", "--size: expected WxH"},
                      BadOption{"--frames 0", "--frames: expected a count of at least 1, got '0'"},
                      BadOption{"--frames -3", "--frames: expected a count of at least 1, got '-3'"},
                      BadOption{"--frames 12abc", "--frames: expected a count of at least 1, got '12abc'"},
                      BadOption{"--mesh ''", "--mesh: expected torus or FILE.obj, got ''"},
                      BadOption{"--screenshot ''", "--screenshot: expected FILE.png, got ''"},
                      BadOption{"--frames", "--frames: missing value"},
                      BadOption{"--fast", "unknown option '--fast'"}));

// Status 1 means the command line was understood but a file could not be used; a malformed option
// gives 2. A mesh that is refused must end the run instead of being left out of the scene.
TEST(ShadowLabProcess, RefusedMeshesGiveTheirReasonAndExitWithOne) {
    testsupport::TempDir dir;
    const struct {
        const char* shape;
        const char* reason;
    } cases[] = {{"holed-sphere", "open mesh: an edge belongs to one face only (edge "},
                 {"finned-cube", "non-manifold mesh: an edge belongs to more than two faces (edge "},
                 {"flipped-cube", "inconsistent orientation: two faces run along an edge in the same direction"}};
    for (const auto& c : cases) {
        const std::string path = makeShape(dir, c.shape);
        // The sound torus comes first, so the message has to name the mesh that failed and not
        // merely the first one given.
        const ToolRun run = runLab("--mesh torus --mesh " + quoted(path), dir.path());
        EXPECT_EQ(run.status, 1) << c.shape;
        // Matched as a prefix because the reasons ending in "(edge " are followed by details of
        // the edge that the table does not spell out.
        EXPECT_EQ(run.err.rfind("shadow-lab: " + path + ": " + c.reason, 0), 0u) << run.err;
    }
    const ToolRun missing = runLab("--mesh " + quoted(dir.file("none.obj")), dir.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "shadow-lab: " + dir.file("none.obj") + ": cannot open file\n");
    // Read by tinyobjloader alone, the first was a tetrahedron with a corner at 0 (status 0).
    const struct {
        const char* file;
        const char* text;
        const char* reason;
    } misread[] = {{"nan.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n",
                    "line 1: a coordinate is not a decimal number"},
                   {"huge.obj", "v 0 0 0\nv 1e31 0 0\nv 0 1e31 0\nv 0 0 1e31\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n",
                    "bad mesh: a coordinate is beyond 1e30, too large for the volume to be drawn (vertex 1)"}};
    // Here stderr must match in full, including the position. Lines count from 1 and vertices from
    // 0: in huge.obj the first vertex is 0 0 0 and passes, and the next, 1e31 0 0, is reported as
    // vertex 1.
    for (const auto& c : misread) {
        testsupport::writeFile(dir.file(c.file), c.text);
        const ToolRun run = runLab("--mesh " + quoted(dir.file(c.file)), dir.path());
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.err, "shadow-lab: " + dir.file(c.file) + ": " + c.reason + "\n");
    }
    // A readable file with nothing but a comment in it is refused too, with a reason different
    // from that of a file that cannot be opened.
    testsupport::writeFile(dir.file("empty.obj"), "# nothing\n");
    const ToolRun empty = runLab("--mesh " + quoted(dir.file("empty.obj")), dir.path());
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "shadow-lab: " + dir.file("empty.obj") + ": no faces\n");
}

TEST(ShadowLabProcess, MeshgenOptions) {
    testsupport::TempDir dir;
    EXPECT_EQ(runTool(SHADOW_MESHGEN_BINARY, "--help", dir.path()).status, 0);
    // An unknown shape and a missing output path are usage errors and give 2. A correct command
    // whose file cannot be created gives 1, as in the lab itself.
    EXPECT_EQ(runTool(SHADOW_MESHGEN_BINARY, "pyramid out.obj", dir.path()).status, 2);
    EXPECT_EQ(runTool(SHADOW_MESHGEN_BINARY, "cube", dir.path()).status, 2);
    EXPECT_EQ(runTool(SHADOW_MESHGEN_BINARY, "cube /nonexistent-folder/cube.obj", dir.path()).status, 1);
    const std::string cube = makeShape(dir, "cube");
    // The corner is 0.7 stored as a float and printed with nine significant digits, which are
    // enough to read the same float back.
    EXPECT_EQ(tooltest::readWholeFile(cube).rfind("# made by shadow-meshgen\nv -0.699999988 -0.699999988 -0.699999988\n", 0), 0u);
}

// Big-endian 32-bit field of the PNG header.
unsigned pngField(const std::string& bytes, std::size_t at) {
    // Each step moves the earlier bytes up by eight bits: 00 00 01 40 gives 1, then 1 * 256 + 64 =
    // 320. Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and
    // overwrite the higher bits. The caller must make sure that at + 4 bytes exist.
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST(ShadowLabProcess, HeadlessFramesWriteAScreenshot) {
    // The macro has to stand directly in the test body: its skip and its assertion return from the
    // enclosing function, and the server it declares must live until the last run is over.
    START_PRIVATE_DISPLAY(server);
    testsupport::TempDir dir;
    const std::string knot = makeShape(dir, "knot");
    const std::string png = dir.file("frame.png");
    const ToolRun run = runLab("--untextured --size 320x240 --frames 2 --eye 1.5,0.3,-0.75 --light 2,0,3 "
                               "--technique zfail --stencil two-pass --mesh torus --mesh " +
                                   quoted(knot) + " --screenshot " + quoted(png),
                               dir.path(), server.name());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string bytes = tooltest::readWholeFile(png);
    // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes. The width starts at 8 + 4
    // (length) + 4 (type) = 16 and the height at 20, so this must be an ASSERT: the reads below
    // would otherwise run past the end of a short file.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(pngField(bytes, 16), 320u);
    EXPECT_EQ(pngField(bytes, 20), 240u);
    // The same display serves again, so what fails is the writing of the file, and that must show
    // in the exit status.
    const ToolRun unwritable =
        runLab("--untextured --frames 1 --screenshot /nonexistent-folder/x.png", dir.path(), server.name());
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err, "shadow-lab: /nonexistent-folder/x.png: cannot write the screenshot\n");
}

// The extension names the format written: PNG, JPEG or BMP, whatever the case.
TEST(ShadowLabProcess, ScreenshotIsWrittenInTheFormatItsExtensionNames) {
    START_PRIVATE_DISPLAY(server);
    testsupport::TempDir dir;
    const struct {
        const char* name;
        std::string magic;
    } cases[] = {{"frame.png", "\x89PNG"}, {"frame.jpg", "\xFF\xD8\xFF"}, {"FRAME.JPEG", "\xFF\xD8\xFF"},
                 {"frame.bmp", "BM"}};
    for (const auto& c : cases) {
        // No --frames is given, so asking for a screenshot must be enough to make the program end
        // by itself.
        const ToolRun run = runLab("--untextured --size 64x48 --screenshot " + quoted(dir.file(c.name)), dir.path(),
                                   server.name());
        EXPECT_EQ(run.status, 0) << c.name << run.err;
        // The magic strings differ in length, from 2 bytes for BMP to 4 for PNG, so the file is
        // cut to the length of each before comparing.
        EXPECT_EQ(tooltest::readWholeFile(dir.file(c.name)).substr(0, c.magic.size()), c.magic) << c.name;
    }
}

// Textures asked for with --textures must load (status 1 otherwise); without it, images that
// are not found leave the lab running untextured, with the reason.
TEST(ShadowLabProcess, TexturesFromAFolderOrTheReasonWhyNot) {
    START_PRIVATE_DISPLAY(server);
    testsupport::TempDir dir;
    const std::string textures = testsupport::sourceDir() + "/Textures";
    ToolRun run = runLab("--frames 1 --textures " + quoted(textures), dir.path(), server.name());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(::mkdir(dir.file("broken").c_str(), 0755), 0);
    // Both images exist under the expected names but hold plain text, so the lookup succeeds and
    // it is the decoding that has to fail.
    testsupport::writeFile(dir.file("broken/oak.bmp"), "not a bitmap");
    testsupport::writeFile(dir.file("broken/Oxidated.jpg"), "not a JPEG");
    run = runLab("--frames 1 --textures broken", dir.path(), server.name());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("shadow-lab: broken: the images could not be loaded from there\n"), std::string::npos)
        << run.err;
    run = runLab("--frames 1", dir.path(), server.name());
    EXPECT_EQ(run.status, 0) << run.err;
    // The start and the end of the message are checked separately, which leaves the list of other
    // folders searched free to change.
    EXPECT_EQ(run.err.rfind("shadow-lab: oak.bmp and Oxidated.jpg are in none of ../../Textures, ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("; running untextured (--textures DIR names their folder)\n"), std::string::npos) << run.err;
}

// Every key and the mouse on the running program, then q: it ends with status 0.
TEST(ShadowLabProcess, KeysAndMouseThenQuit) {
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "needs xdotool";
    START_PRIVATE_DISPLAY(server);
    testsupport::TempDir dir;
    // The window is looked for until it shows; the bound only ends a program that never opens it.
    const long searches = testsupport::waitBound(std::chrono::seconds(120)).count() / 50;
    // The exit status tells where a run went wrong: 92 if the program ended before its window
    // showed, 90 if the window never appeared, 91 if the program died during the keys or mouse
    // steps. Otherwise wait passes on the program's own status. Errors from sending q are dropped,
    // since the window may vanish while xdotool is still using it.
    const std::string script =
        "export DISPLAY=" + server.name() + "\n" +
        "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + quoted(SHADOW_LAB_BINARY) +
        " --untextured --mesh torus --mesh torus & pid=$!\n"
        "for i in $(seq " + std::to_string(searches) +
        "); do w=$(xdotool search --name '^shadow-lab: ' 2>/dev/null | head -1); "
        "[ -n \"$w\" ] && break; kill -0 $pid || exit 92; sleep 0.05; done\n"
        "[ -n \"$w\" ] || { kill $pid; exit 90; }\n"
        "for k in h v s 2 c c c p 1 3 v p x; do xdotool key --window $w $k; sleep 0.05; done\n"
        "xdotool mousemove --window $w 250 250 mousedown --window $w 1 mousemove --window $w 320 280 "
        "mouseup --window $w 1 click --window $w 4 click --window $w 5\n"
        "sleep 0.3\n"
        "kill -0 $pid || exit 91\n"
        "xdotool key --window $w q 2>/dev/null\n"
        "wait $pid\n";
    testsupport::writeFile(dir.file("keys.sh"), script);
    // The script exports DISPLAY and sets ASAN_OPTIONS itself, as it does not go through runLab.
    const ToolRun run = runTool("bash", quoted(dir.file("keys.sh")), dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(ShadowLabProcess, BenchmarkPrintsEveryTechnique) {
    START_PRIVATE_DISPLAY(server);
    testsupport::TempDir dir;
    const ToolRun run = runLab("--untextured --benchmark --frames 3", dir.path(), server.name());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("stencil: two-sided, one pass"), std::string::npos) << run.out;
    // The newline before each name and the space after it make sure that a table row is found, not
    // the same word inside other text.
    for (const char* row : {"\nz-pass ", "\nz-fail ", "\nauto "}) EXPECT_NE(run.out.find(row), std::string::npos) << row;
}

} // namespace
