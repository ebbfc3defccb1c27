#pragma once
// Runs a built command-line tool as its own process and collects what it wrote.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestPaths.h"

namespace tooltest {

struct ToolRun {
    int status = -1; // exit status, -1 when the process did not exit normally
    std::string out;
    std::string err;
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A word for the shell, in single quotes.
inline std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// Runs `program arguments` (arguments already quoted as needed) in the folder `workingDir`.
inline ToolRun runTool(const std::string& program, const std::string& arguments,
                       const std::string& workingDir) {
    testsupport::TempDir capture;
    const std::string outPath = capture.file("out");
    const std::string errPath = capture.file("err");
    const std::string command = "cd " + quoted(workingDir) + " && " + quoted(program) + " " +
                                arguments + " >" + quoted(outPath) + " 2>" + quoted(errPath);
    ToolRun run;
    const int status = std::system(command.c_str());
    run.status = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    run.out = readWholeFile(outPath);
    run.err = readWholeFile(errPath);
    return run;
}

} // namespace tooltest
