#pragma once
// texdump's command line: file sources in the order given, the image path, an optional PAM output.

#include <string>
#include <vector>

enum class SourceKind { Folder, Zip, Rar };

struct SourceOption {
    SourceKind kind;
    std::string path;
};

struct CommandLine {
    std::vector<SourceOption> sources;
    std::string imagePath;
    std::string pamPath; // empty: no PAM output
    bool help = false;
};

extern const char* const kTexdumpUsage;

// Fills line from argv[1..argc-1]; false (with the reason in error) when the words do not make
// a command line. --help anywhere asks for the usage and nothing else.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);
