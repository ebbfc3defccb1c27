#include "tools/common/ToolCli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shadowkit_version.h"

namespace toolcli {

bool isHelpOption(const char* word) {
    return std::strcmp(word, "-h") == 0 || std::strcmp(word, "--help") == 0;
}

bool isVersionOption(const char* word) { return std::strcmp(word, "--version") == 0; }

void printVersion(const char* program) {
    std::printf("%s (shadowkit) %s\n", program, SHADOWKIT_VERSION_STRING);
}

// shortUsage has to end with its own newline, because the "Try" sentence follows it directly.
int usageError(const char* program, const std::string& message, const char* shortUsage) {
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more information.\n", program,
                 message.c_str(), shortUsage, program);
    return kExitUsage;
}

void reportFailure(const char* program, const std::string& what, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", program, what.c_str(), reason.c_str());
}

bool parseNumber(const char* text, long minimum, long maximum, long& value) {
    const char* digits = text[0] == '-' ? text + 1 : text;
    // strtol would skip leading blanks and take a '+', so " 5", "+5", "-" and the empty text are
    // turned away here.
    if (digits[0] < '0' || digits[0] > '9') return false;
    // strtol sets errno on overflow but never clears it; a stale value would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // For "12x" end stops at the 'x'. value is written only on success, so a caller's default
    // survives a failure.
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum) return false;
    value = parsed;
    return true;
}

std::string inputFileProblem(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return "is a directory";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    // Opening the file is the permission test. It comes after the file-type checks because opening
    // a FIFO for reading can block.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

std::string inputFolderProblem(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    return {};
}

namespace {

std::string folderOf(const std::string& path) {
    // "shot.tga" gives ".", "/shot.tga" gives "/" and "out/shot.tga" gives "out".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string outputFolderProblem(const std::string& path) {
    const std::string problem = inputFolderProblem(path);
    if (!problem.empty()) return problem;
    if (::access(path.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

std::string makeOutputFolder(const std::string& path) {
    if (path.empty()) return std::strerror(ENOENT);
    // Each prefix ending before a '/', then the whole path; an existing one is passed over.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return std::strerror(errno);
        if (end == std::string::npos) break;
    }
    return outputFolderProblem(path);
}

std::string outputFileProblem(const std::string& path) {
    if (path.empty()) return std::strerror(ENOENT);
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return "is a directory";
        if (::access(path.c_str(), W_OK) != 0) return std::strerror(errno);
        return {};
    }
    // ENOENT also covers a missing folder on the way; the folder check below then reports that.
    if (errno != ENOENT) return std::strerror(errno);
    return outputFolderProblem(folderOf(path));
}

GlutSplit splitGlutOptions(int argc, const char* const* argv) {
    static const char* const withValue[] = {"-display", "-geometry"};
    static const char* const flags[] = {"-direct", "-indirect", "-iconic", "-gldebug", "-sync"};
    GlutSplit split;
    split.glutArguments.push_back(argc > 0 ? argv[0] : "");
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        bool taken = false;
        for (const char* option : withValue) {
            // An option that is the last word has no value to take, so it falls through to words,
            // where the program can reject it.
            if (!optionsEnded && std::strcmp(word, option) == 0 && i + 1 < argc) {
                split.glutArguments.push_back(word);
                split.glutArguments.push_back(argv[++i]);
                // argv[i] is already the value here, while word still points at the option. A
                // repeated -display leaves the last value.
                if (std::strcmp(option, "-display") == 0) split.display = argv[i];
                taken = true;
            }
        }
        for (const char* option : flags) {
            if (!optionsEnded && std::strcmp(word, option) == 0) {
                split.glutArguments.push_back(word);
                taken = true;
            }
        }
        if (taken) continue;
        // The "--" itself stays in words for the program to see; a "-display" after it is no
        // longer GLUT's.
        if (std::strcmp(word, "--") == 0) optionsEnded = true;
        split.words.push_back(word);
    }
    return split;
}

GlutArgv::GlutArgv(const std::vector<std::string>& arguments) : storage(arguments) {
    // The pointers lead into storage, the object's own copy, which must not change size afterwards
    // or they would dangle.
    for (std::string& word : storage) pointers.push_back(&word[0]);
    // Counts the words without the null pointer that ends argv.
    argc = static_cast<int>(storage.size());
    pointers.push_back(nullptr);
}

} // namespace toolcli
