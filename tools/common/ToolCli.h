#pragma once
// What every command-line tool of the project does alike: the exit statuses, --help and
// --version, strict numbers, and the "program: file: reason" failure lines.

#include <string>
#include <vector>

namespace toolcli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

bool isHelpOption(const char* word);
bool isVersionOption(const char* word);

// "PROGRAM (shadowkit) VERSION" on stdout.
void printVersion(const char* program);
// "PROGRAM: MESSAGE", then the short usage, on stderr; returns kExitUsage.
int usageError(const char* program, const std::string& message, const char* shortUsage);
// "PROGRAM: WHAT: REASON" on stderr.
void reportFailure(const char* program, const std::string& what, const std::string& reason);

// A whole decimal number in [minimum, maximum]: no sign other than a leading '-', no blanks,
// no trailing text.
bool parseNumber(const char* text, long minimum, long maximum, long& value);

// Why path cannot be read as an input file: empty when it is a regular file that opens for
// reading; otherwise the system's reason ("No such file or directory"), "is a directory" or
// "not a regular file".
std::string inputFileProblem(const std::string& path);
// Why path cannot be read as an input folder: empty when it is a directory; otherwise the
// system's reason ("No such file or directory", "Not a directory").
std::string inputFolderProblem(const std::string& path);
// Why a file cannot be created or replaced at path: empty when its folder exists and the name
// is not taken by a directory; otherwise the system's reason or "is a directory".
std::string outputFileProblem(const std::string& path);
// Why files cannot be written into the folder: empty when it is a writable directory.
std::string outputFolderProblem(const std::string& path);
// Makes the folder and the parents it lacks (mode 0755, as mkdir -p does); then
// outputFolderProblem: empty when it is a writable directory, otherwise why not.
std::string makeOutputFolder(const std::string& path);

// The command line split for freeglut: GLUT's own options (-display DISPLAY, -geometry WxH+X+Y,
// -direct, -indirect, -iconic, -gldebug, -sync) and the program's words, in order.
struct GlutSplit {
    std::vector<std::string> glutArguments; // argv[0] first
    std::vector<std::string> words;
    std::string display; // the -display value, empty for $DISPLAY
};
GlutSplit splitGlutOptions(int argc, const char* const* argv);

// Owns the argv that glutInit edits.
class GlutArgv {
public:
    explicit GlutArgv(const std::vector<std::string>& arguments);
    int* count() { return &argc; }
    char** values() { return pointers.data(); }

private:
    std::vector<std::string> storage;
    std::vector<char*> pointers;
    int argc = 0;
};

} // namespace toolcli
