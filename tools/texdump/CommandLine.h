#pragma once
// texdump's command line: file sources in the order given, the image paths, an optional output
// picture, and the listing and JSON modes.

#include <string>
#include <vector>

enum class SourceKind { Folder, Zip, Rar };

struct SourceOption {
    SourceKind kind;
    std::string path;
};

struct CommandLine {
    std::vector<SourceOption> sources;
    std::vector<std::string> imagePaths;
    std::string outputPath; // empty: no picture written
    bool list = false;      // list the archives' members instead of loading images
    bool json = false;      // JSON lines instead of the info lines
    unsigned jobs = 0;      // -j: decode on this many threads; 0 one path after another
    bool help = false;
    bool version = false;
};

extern const char* const kTexdumpUsage;      // the whole --help text
extern const char* const kTexdumpShortUsage; // the synopsis, for usage errors

// Fills line from argv[1..argc-1]; false (with the reason in error) when the words do not make
// a command line. -h/--help or --version before "--" asks for that and nothing else.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);
