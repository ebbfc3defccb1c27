// Every program and script answers as command-line tools do: --help on stdout with status 0
// and nothing written, --version, usage errors on stderr with status 2, checked numbers, and
// "name: file: reason" failures with status 1. Run without an X display.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "shadowkit_version.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

using tooltest::quoted;

// Runs command-line programs and scripts in a temporary folder and checks their exit status, both
// output streams and the folder's contents afterwards. The rows of kCases drive one parameterized
// test: program() turns a row's name into a path, the run goes through env with DISPLAY removed,
// and holdsLineStartingWith() looks for the expected line on the stream that Stream selects.
// folderEntries() then shows whether the run left the folder as it was. Two separate tests cover a
// missing or unreachable X display, and a usage error from a script whose help text is very long.
enum class Stream { Out, Err };

// The name has two uses: program() looks it up, and the version check puts it in front of
// kVersion, so it must be spelled exactly as the program prints it.
struct Program {
    const char* name; // as it names itself
    std::string path;
};

// Returns a reference into a static table, so it stays valid for the rest of the test run. An
// unknown name records a failure and yields the first entry, which gives the caller something to
// run while the test is already marked as failed.
const Program& program(const std::string& name) {
    // Built on the first call rather than at program start, because the script paths need
    // sourceDir() to run. shadow-demo is listed only where SHADOW_DEMO_PATH is defined, so a case
    // that names it needs the same #ifdef.
    static const std::vector<Program> programs = {
        {"texdump", TEXDUMP_PATH},
        {"texgen", TEXGEN_PATH},
        {"glreport", GLREPORT_PATH},
        {"shadow-screenshot", SHADOW_SCREENSHOT_PATH},
        {"shadow-lab", SHADOW_LAB_PATH},
        {"shadow-meshgen", SHADOW_MESHGEN_PATH},
#ifdef SHADOW_DEMO_PATH
        {"shadow-demo", SHADOW_DEMO_PATH},
#endif
        {"demo", testsupport::sourceDir() + "/scripts/demo"},
        {"screenshot", testsupport::sourceDir() + "/scripts/screenshot"},
        {"lab-screenshot", testsupport::sourceDir() + "/scripts/lab-screenshot"},
        {"test", testsupport::sourceDir() + "/scripts/test"},
        {"fuzz", testsupport::sourceDir() + "/scripts/fuzz"},
        {"bench", testsupport::sourceDir() + "/scripts/bench"},
        {"deps", testsupport::sourceDir() + "/scripts/deps"},
        {"docs", testsupport::sourceDir() + "/scripts/docs"},
        {"valgrind-demo", testsupport::sourceDir() + "/scripts/valgrind-demo"},
        {"check-layers", testsupport::sourceDir() + "/scripts/check-layers"},
        {"memcheck-summary.py", testsupport::sourceDir() + "/scripts/memcheck-summary.py"},
    };
    for (const Program& p : programs) {
        // name is a std::string, so this compares the characters and not two pointers.
        if (name == p.name) return p;
    }
    // The fatal gtest macros need a function returning void; this one returns a reference, so it
    // records a non-fatal failure and carries on.
    ADD_FAILURE() << "no program " << name;
    return programs.front();
}

// In every run's folder: picture.bmp (a 2 x 2 image), notes.txt, folder/ (a directory).
struct CliCase {
    // Must equal a name in program()'s table.
    const char* program;
    // Joined to the program's name to form the test's name, so it must be unique among that
    // program's rows: gtest refuses duplicate parameterized names. Punctuation becomes '_' there,
    // so "a-b" and "a_b" would collide.
    const char* what;
    // Pasted into the command without quoting, so a value with a space in it would be split.
    const char* environment; // VAR=value words for env, or ""
    // Also pasted unquoted: "out.tga abc" gives two arguments and "" gives none.
    const char* arguments;   // shell words
    // In these rows 0 goes with an answer on stdout, 2 with a usage error and 1 with a failure met
    // while working. The value also decides whether the other stream has to be empty.
    int status;
    Stream stream;
    // Compared with the beginning of a line, so a prefix is enough: "shadow-meshgen: " accepts any
    // reason after it. A message that ends in "\n" also fixes where the line ends, as in the
    // "bogus" row.
    const char* message; // a line the stream must hold ("" : the stream must be empty)
};

// gtest finds this through the argument's namespace and uses it to show the parameter; without it
// a failing case would be printed as raw bytes. It has to stay in the same namespace as CliCase.
void PrintTo(const CliCase& c, std::ostream* out) { *out << c.program << " " << c.arguments; }

// Holds no program name, so that every version row can share it; the test adds the name before
// comparing.
const char* const kVersion = "(shadowkit) " SHADOWKIT_VERSION_STRING;

// Expands to three rows without a trailing comma, so each use supplies its own. The suffixes
// "help", "h" and "version" are thereby taken for each program that uses it.
#define EVERYONE(name)                                                               \
    {name, "help", "", "--help", 0, Stream::Out, "usage: "},                         \
    {name, "h", "", "-h", 0, Stream::Out, "usage: "},                                \
    {name, "version", "", "--version", 0, Stream::Out, kVersion}

// Unwritable outputs are made by using notes.txt as a folder: "notes.txt/out.png" fails with "Not
// a directory" even for root, which a permission bit would not ensure. "none/out.png" gives "No
// such file or directory" instead. Some rows show where checking stops: OUT.TGA gets as far as the
// missing display, so its extension was accepted, while z.png ends with status 2. The same word
// can also be read differently: "-5" is a bad number to shadow-screenshot but an unknown option to
// fuzz.
const CliCase kCases[] = {
    EVERYONE("texdump"),
    {"texdump", "none", "", "", 2, Stream::Err, "texdump: no image path"},
    {"texdump", "badoption", "", "--bogus a.png", 2, Stream::Err, "texdump: unknown option '--bogus'"},
    {"texdump", "helpafterdashes", "", "-- --help", 1, Stream::Err,
     "texdump: --help: no extension to choose a loader by"},
    {"texdump", "missing", "", "none.png", 1, Stream::Err, "texdump: none.png: No such file or directory"},
    {"texdump", "directory", "", "folder", 1, Stream::Err, "texdump: folder: is a directory"},
    {"texdump", "textfile", "", "notes.txt", 1, Stream::Err,
     "texdump: notes.txt: no loader for the extension .txt"},
    {"texdump", "device", "", "/dev/null", 1, Stream::Err, "texdump: /dev/null: not a regular file"},
    {"texdump", "unwritable", "", "-o notes.txt/out.png picture.bmp", 1, Stream::Err,
     "texdump: notes.txt/out.png: Not a directory"},
    {"texdump", "outputkind", "", "-o out.gif picture.bmp", 2, Stream::Err,
     "texdump: the output 'out.gif' must end in .pam or .png"},
    {"texdump", "missingvalue", "", "--zip", 2, Stream::Err, "texdump: option '--zip' needs a path"},
    {"texdump", "missingarchive", "", "--zip none.zip a.png", 1, Stream::Err,
     "texdump: none.zip: No such file or directory"},

    EVERYONE("texgen"),
    {"texgen", "none", "", "", 2, Stream::Err, "texgen: no FOLDER"},
    {"texgen", "badoption", "", "--bogus", 2, Stream::Err, "texgen: unknown option '--bogus'"},
    {"texgen", "notafolder", "", "notes.txt", 1, Stream::Err, "texgen: notes.txt: Not a directory"},
    {"texgen", "unwritable", "", "notes.txt/sub", 1, Stream::Err, "texgen: notes.txt/sub: Not a directory"},

    EVERYONE("glreport"),
    {"glreport", "nodisplay", "", "", 1, Stream::Err, "glreport: no X display (DISPLAY is not set)"},
    {"glreport", "badoption", "", "--bogus", 2, Stream::Err, "glreport: unknown option '--bogus'"},
    {"glreport", "argument", "", "file", 2, Stream::Err, "glreport: unexpected argument 'file'"},

    EVERYONE("shadow-screenshot"),
    {"shadow-screenshot", "none", "", "", 2, Stream::Err, "shadow-screenshot: no OUTPUT.tga"},
    {"shadow-screenshot", "badoption", "", "--bogus", 2, Stream::Err,
     "shadow-screenshot: unknown option '--bogus'"},
    {"shadow-screenshot", "letters", "", "out.tga abc", 2, Stream::Err,
     "shadow-screenshot: MILLISECONDS must be a whole number from 0 to 86400000, not 'abc'"},
    {"shadow-screenshot", "negative", "", "out.tga -5", 2, Stream::Err,
     "shadow-screenshot: MILLISECONDS must be a whole number from 0 to 86400000, not '-5'"},
    {"shadow-screenshot", "missing", "", "none/out.tga", 1, Stream::Err,
     "shadow-screenshot: none/out.tga: No such file or directory"},
    {"shadow-screenshot", "directory", "", "folder", 1, Stream::Err,
     "shadow-screenshot: folder: is a directory"},
    {"shadow-screenshot", "unwritable", "", "notes.txt/out.tga", 1, Stream::Err,
     "shadow-screenshot: notes.txt/out.tga: Not a directory"},
    {"shadow-screenshot", "nodisplay", "", "out.tga", 1, Stream::Err,
     "shadow-screenshot: no X display (DISPLAY is not set)"},
    // Only TGA is written: a name that promises another format is refused, whatever the case.
    {"shadow-screenshot", "png", "", "z.png", 2, Stream::Err,
     "shadow-screenshot: OUTPUT must end in .tga (the capture is a TGA file), not 'z.png'"},
    {"shadow-screenshot", "noextension", "", "capture", 2, Stream::Err,
     "shadow-screenshot: OUTPUT must end in .tga (the capture is a TGA file), not 'capture'"},
    {"shadow-screenshot", "uppercase", "", "OUT.TGA", 1, Stream::Err, "shadow-screenshot: no X display"},

    EVERYONE("shadow-lab"),
    {"shadow-lab", "badoption", "", "--bogus", 2, Stream::Err, "shadow-lab: unknown option '--bogus'"},
    {"shadow-lab", "gif", "", "--screenshot out.gif", 2, Stream::Err,
     "shadow-lab: --screenshot: expected FILE.png, FILE.jpg, FILE.jpeg or FILE.bmp, got 'out.gif'"},
    {"shadow-lab", "notextures", "", "--textures folder --frames 1", 1, Stream::Err,
     "shadow-lab: folder: oak.bmp and Oxidated.jpg are not both there\n"},

    EVERYONE("shadow-meshgen"),
    {"shadow-meshgen", "none", "", "", 2, Stream::Err, "shadow-meshgen: "},
    {"shadow-meshgen", "unwritable", "", "cube notes.txt/out.obj", 1, Stream::Err,
     "shadow-meshgen: notes.txt/out.obj: "},
    {"shadow-meshgen", "bogus", "", "bogus x.obj", 2, Stream::Err, "shadow-meshgen: unknown shape 'bogus'\n"},
    {"shadow-meshgen", "hint", "", "bogus x.obj", 2, Stream::Err, "Try 'shadow-meshgen --help' for more information."},
    {"shadow-meshgen", "badoption", "", "--bogus x.obj", 2, Stream::Err, "shadow-meshgen: unknown option '--bogus'"},
    {"shadow-meshgen", "missing", "", "cube none/out.obj", 1, Stream::Err,
     "shadow-meshgen: none/out.obj: No such file or directory"},


    EVERYONE("demo"),
    {"demo", "badoption", "", "--bogus", 2, Stream::Err, "demo: unknown option '--bogus'"},
    {"demo", "seconds", "SHADOW_DEMO_SECONDS=abc", "", 2, Stream::Err,
     "demo: SHADOW_DEMO_SECONDS must be a positive number of seconds, not 'abc'"},
    {"demo", "noseconds", "SHADOW_DEMO_SECONDS=0", "", 2, Stream::Err,
     "demo: SHADOW_DEMO_SECONDS must be a positive number of seconds, not '0'"},

    EVERYONE("screenshot"),
    {"screenshot", "badoption", "", "--bogus", 2, Stream::Err, "screenshot: unknown option '--bogus'"},
    {"screenshot", "letters", "", "out.png abc", 2, Stream::Err,
     "screenshot: MILLISECONDS must be a whole number from 0 to 86400000, not 'abc'"},
    {"screenshot", "missing", "", "none/out.png", 1, Stream::Err,
     "screenshot: none/out.png: No such file or directory"},
    {"screenshot", "directory", "", "folder", 1, Stream::Err, "screenshot: folder: is a directory"},
    {"screenshot", "unwritable", "", "notes.txt/out.png", 1, Stream::Err,
     "screenshot: notes.txt/out.png: Not a directory"},

    EVERYONE("lab-screenshot"),
    {"lab-screenshot", "badoption", "", "--bogus", 2, Stream::Err, "lab-screenshot: unknown option '--bogus'"},
    {"lab-screenshot", "arguments", "", "a.png b", 2, Stream::Err, "lab-screenshot: too many arguments"},
    {"lab-screenshot", "missing", "", "none/out.png", 1, Stream::Err,
     "lab-screenshot: none/out.png: No such file or directory"},
    {"lab-screenshot", "directory", "", "folder", 1, Stream::Err, "lab-screenshot: folder: is a directory"},

    EVERYONE("test"),
    {"test", "badoption", "", "--bogus", 2, Stream::Err, "test: unknown option '--bogus'"},
    // A script's hint names it as its synopsis does: a bare "test" is the shell's own command.
    {"test", "hint", "", "--bogus", 2, Stream::Err, "Try 'scripts/test --help' for more information."},

    EVERYONE("fuzz"),
    {"fuzz", "badoption", "", "--bogus", 2, Stream::Err, "fuzz: unknown option '--bogus'"},
    {"fuzz", "letters", "", "abc", 2, Stream::Err,
     "fuzz: SECONDS must be a whole number from 1 to 86400, not 'abc'"},
    {"fuzz", "negative", "", "-5", 2, Stream::Err, "fuzz: unknown option '-5'"},
    {"fuzz", "target", "FUZZ_TARGETS=nope", "1", 2, Stream::Err, "fuzz: FUZZ_TARGETS: no target 'nope'"},
    {"fuzz", "parallel", "FUZZ_PARALLEL=0", "1", 2, Stream::Err,
     "fuzz: FUZZ_PARALLEL must be a whole number from 1 to 256, not '0'"},

    EVERYONE("bench"),
    {"bench", "badoption", "", "--bogus", 2, Stream::Err, "bench: unknown option '--bogus'"},
    {"bench", "repetitions", "BENCH_REPETITIONS=many", "", 2, Stream::Err,
     "bench: BENCH_REPETITIONS must be a whole number from 1 to 1000, not 'many'"},

    EVERYONE("deps"),
    {"deps", "badoption", "", "--bogus", 2, Stream::Err, "deps: unknown option '--bogus'"},
    {"deps", "argument", "", "cmake", 2, Stream::Err, "deps: unexpected argument 'cmake'"},
    {"deps", "list", "", "--runtime --list", 0, Stream::Out, "cmake installed"},

    EVERYONE("docs"),
    {"docs", "badoption", "", "--bogus", 2, Stream::Err, "docs: unknown option '--bogus'"},
    {"docs", "arguments", "", "a b", 2, Stream::Err, "docs: too many arguments"},
    {"docs", "unwritable", "", "notes.txt/html", 1, Stream::Err, "docs: notes.txt/html: Not a directory"},

    EVERYONE("valgrind-demo"),
    {"valgrind-demo", "badoption", "", "--bogus", 2, Stream::Err, "valgrind-demo: unknown option '--bogus'"},
    {"valgrind-demo", "seconds", "VALGRIND_DEMO_SECONDS=-1", "", 2, Stream::Err,
     "valgrind-demo: VALGRIND_DEMO_SECONDS must be a positive number of seconds, not '-1'"},

    EVERYONE("check-layers"),
    {"check-layers", "badoption", "", "--bogus", 2, Stream::Err,
     "check-layers: error: unrecognized arguments: --bogus"},

    EVERYONE("memcheck-summary.py"),
    {"memcheck-summary.py", "none", "", "", 2, Stream::Err,
     "memcheck-summary.py: error: the following arguments are required: REPORT.xml, PROJECT_ROOT"},
    {"memcheck-summary.py", "badoption", "", "--bogus report.xml .", 2, Stream::Err,
     "memcheck-summary.py: error: unrecognized arguments: --bogus"},
    {"memcheck-summary.py", "missing", "", "none.xml .", 1, Stream::Err,
     "memcheck-summary.py: none.xml: No such file or directory"},
    {"memcheck-summary.py", "directory", "", "folder .", 1, Stream::Err,
     "memcheck-summary.py: folder: is a directory"},
    {"memcheck-summary.py", "notxml", "", "notes.txt .", 1, Stream::Err,
     "memcheck-summary.py: notes.txt: not a memcheck XML report"},
};

#undef EVERYONE

// Lists the top level only, in whatever order the directory returns, so a caller that compares the
// result must sort it. A folder that cannot be opened gives the same empty list as an empty one.
std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            // Copied at once, because the next readdir() may overwrite the entry.
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

// Tries the text at the start of each line. With "ab\ncd\n" and "cd", the comparison at 0 fails,
// the newline is found at 2, and the comparison at 3 succeeds. After a final newline begin equals
// the size and the loop ends, so no empty last line is tried; an empty text gives false.
bool holdsLineStartingWith(const std::string& text, const std::string& start) {
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = text.find('\n', begin);
        // compare() clips its range at the end of the text, so a last line shorter than start is
        // merely unequal. The range may also run past a newline, which lets start contain one.
        if (text.compare(begin, start.size(), start) == 0) return true;
        // Needed for a last line without a newline: npos + 1 wraps to 0, and the search would
        // begin again without end.
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return false;
}

// Adds nothing to the gtest base; it gives the suite its name and its CliCase parameter.
class CliConventions : public ::testing::TestWithParam<CliCase> {};

// Each row gets its own folder, so no row can see what another left behind. The setup uses ASSERT
// because a missing input would make the later messages misleading; the checks after the run use
// EXPECT, so a single failure reports status, text and folder together.
TEST_P(CliConventions, AnswersAsCommandLineToolsDo) {
    const CliCase& c = GetParam();
    testsupport::TempDir dir;
    // A real image, so that a row such as "-o notes.txt/out.png picture.bmp" fails because of its
    // output and not its input.
    ASSERT_TRUE(testsupport::writeFile(dir.file("picture.bmp"),
                                       imagefiles::bmp(2, 2, imagefiles::pattern(2, 2, 3))));
    // Serves several rows: a file with an extension no loader takes, a path component that is not
    // a folder, and a report that is not XML.
    ASSERT_TRUE(testsupport::writeFile(dir.file("notes.txt"), std::string("words\n")));
    // Given to programs as an input or output path that is a directory, and to shadow-lab as a
    // texture folder without textures.
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    // Written in sorted order, because the listing it is compared with is sorted first.
    const std::vector<std::string> before = {"folder", "notes.txt", "picture.bmp"};

    const Program& p = program(c.program);
    // env reads its own options first, then VAR=value words, then the command; an assignment
    // placed after the path would reach the program as an argument. The temporary folder is the
    // working directory, so the relative names in the rows resolve there.
    const tooltest::ToolRun run = tooltest::runTool(
        "env", std::string("-u DISPLAY ") + c.environment + " " + quoted(p.path) + " " + c.arguments,
        dir.path());
    // Prints both streams on a mismatch, since the reason for a wrong status may be on either.
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    const std::string& expected = c.stream == Stream::Out ? run.out : run.err;
    const std::string& other = c.stream == Stream::Out ? run.err : run.out;
    // Version rows carry the shared kVersion, so the name is added here: for texdump the line must
    // start with "texdump (shadowkit) ". Other messages are used as they stand.
    const std::string message =
        std::string(c.message) == kVersion ? std::string(p.name) + " " + kVersion : c.message;
    EXPECT_TRUE(holdsLineStartingWith(expected, message))
        << "expected a line starting with \"" << message << "\" in:\n" << expected;
    // A run that ends with 1 may already have printed results, as texdump does when one of several
    // paths fails, so its other stream is left unchecked. With 0 nothing may appear on stderr, and
    // with 2 nothing on stdout.
    if (c.status != 1) {
        EXPECT_EQ(other, "") << "on the other stream";
    }

    std::vector<std::string> after = folderEntries(dir.path());
    // The order of readdir() is not specified, so comparing without sorting could fail on some
    // file systems.
    std::sort(after.begin(), after.end());
    // Equality works both ways: an extra file fails the case, and so does an input that was
    // removed or renamed.
    EXPECT_EQ(after, before) << "a file was written";
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, CliConventions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CliCase>& info) {
                             // Gives names that can be picked with --gtest_filter, such as
                             // memcheck_summary_py_none for the row "none" of memcheck-summary.py.
                             std::string name = std::string(info.param.program) + "_" + info.param.what;
                             for (char& ch : name) {
                                 // gtest accepts only letters, digits and underscores here. The
                                 // cast matters because isalnum() is undefined for a negative
                                 // char.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// Every program that opens a GL window, without an X display or with one that cannot be opened:
// one line naming the problem with the xvfb-run hint, status 1, instead of freeglut's raw line.
TEST(CliNoDisplay, OneLineWithTheXvfbHint) {
    // The arguments must carry each program past its own checks to the point where it opens the
    // display: shadow-screenshot without a file name would stop with status 2.
    const struct {
        const char* program;
        const char* arguments;
    } cases[] = {
        {"glreport", ""}, {"shadow-screenshot", "out.tga"}, {"shadow-lab", "--frames 1"},
#ifdef SHADOW_DEMO_PATH
        {"shadow-demo", ""},
#endif
    };
    // Shared by all the runs and left empty, so one check after the loop covers them all.
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        // Ends with a newline because the whole of stderr is compared, not just the start of a
        // line.
        const std::string hint = std::string("; without a screen, run it as: xvfb-run -a ") + c.program + "\n";
        // The demo takes GLUT's -display; the lab opens $DISPLAY.
        const std::string display = std::string(c.program) == "shadow-lab" ? "DISPLAY=:9999 " : "-u DISPLAY ";
        // Starts with a space because it is appended directly to the arguments. For these programs
        // DISPLAY stays removed in the second round too, so the option is the only place the
        // display name can come from.
        const std::string option = std::string(c.program) == "shadow-lab" ? "" : " -display :9999";
        // The first round removes DISPLAY and passes no option; the second names display :9999,
        // which is expected not to exist.
        for (const bool unset : {true, false}) {
            const tooltest::ToolRun run = tooltest::runTool(
                "env", (unset ? std::string("-u DISPLAY ") : display) + quoted(program(c.program).path) + " " +
                           c.arguments + (unset ? "" : option),
                dir.path());
            EXPECT_EQ(run.status, 1) << c.program;
            // Exact equality rejects any additional line from GLUT. In the second round glreport
            // must print "glreport: cannot open the X display :9999; without a screen, run it as:
            // xvfb-run -a glreport".
            EXPECT_EQ(run.err, std::string(c.program) +
                                   (unset ? ": no X display (DISPLAY is not set)" : ": cannot open the X display :9999") +
                                   hint);
            EXPECT_EQ(run.out, "") << c.program;
        }
    }
    // shadow-screenshot was given out.tga in both rounds, so this also shows that it leaves no
    // file behind when it cannot open the display.
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{}) << "a file was written";
}

// A usage error prints the help's synopsis whatever the help's length. The help here is longer
// than a pipe holds, so a synopsis cut out by a reader that quits early (the writer then dies
// of SIGPIPE under pipefail) would end the script with 141; a short help only does that when
// the writer is slowed between two writes, as on a loaded machine.
TEST(CliUsageError, LongHelpStillEndsWithTwoAndTheHint) {
    testsupport::TempDir dir;
    // The file name, the synopsis and the expected messages all say long-help, so they have to
    // change together.
    const std::string script = dir.file("long-help");
    // script_usage is set before cli.sh is sourced and used. The blank line after the synopsis
    // separates it from 200000 x characters, well above the 65536 bytes a Linux pipe holds by
    // default. tr is needed because bash variables cannot hold the NUL bytes that head reads.
    ASSERT_TRUE(testsupport::writeFile(
        script, "#!/usr/bin/env bash\n"
                "script_usage=\"usage: long-help\n\n$(head -c 200000 /dev/zero | tr '\\0' x)\"\n"
                "set -euo pipefail\n"
                "source " + quoted(testsupport::sourceDir() + "/scripts/cli.sh") + "\n"
                "cli_usage_error \"unknown option '--bogus'\"\n"));
    // Passed to bash as an argument, so the file needs no execute permission.
    const tooltest::ToolRun run = tooltest::runTool("bash", quoted(script), dir.path());
    // Cut to 200 characters, since a failure might otherwise print the whole long help.
    EXPECT_EQ(run.status, 2) << run.err.substr(0, 200);
    // Fixes the order of error, synopsis and hint, and shows that none of the long body is
    // printed.
    EXPECT_EQ(run.err, "long-help: unknown option '--bogus'\nusage: long-help\n"
                       "Try 'long-help --help' for more information.\n");
    EXPECT_EQ(run.out, "");
}

} // namespace
