#include "tools/texdump/CommandLine.h"

#include <cstring>

const char* const kTexdumpUsage =
    "usage: texdump [--folder DIR] [--zip ARCHIVE] [--rar ARCHIVE]... PATH [OUT.pam]\n"
    "Loads PATH as the texture library does (from disk first, then from the sources, registered\n"
    "in the order given) and prints its size, components, GL format, levels and byte count.\n"
    "With OUT.pam an uncompressed image is also written as a PAM file, top row first.\n"
    "Exit status: 0 done, 1 the image (or a source, or OUT.pam) failed, 2 usage error.\n";

namespace {

bool sourceKindOf(const char* word, SourceKind& kind) {
    if (std::strcmp(word, "--folder") == 0) kind = SourceKind::Folder;
    else if (std::strcmp(word, "--zip") == 0) kind = SourceKind::Zip;
    else if (std::strcmp(word, "--rar") == 0) kind = SourceKind::Rar;
    else return false;
    return true;
}

} // namespace

bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (!optionsEnded && std::strcmp(word, "--help") == 0) {
            line.help = true;
            return true;
        }
        if (!optionsEnded && std::strcmp(word, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        SourceKind kind;
        if (!optionsEnded && sourceKindOf(word, kind)) {
            if (i + 1 >= argc) {
                error = std::string(word) + " needs a path";
                return false;
            }
            line.sources.push_back(SourceOption{kind, argv[++i]});
            continue;
        }
        if (!optionsEnded && word[0] == '-' && word[1] == '-') {
            error = std::string("unknown option ") + word;
            return false;
        }
        positional.push_back(word);
    }
    if (positional.empty() || positional.size() > 2) {
        error = positional.empty() ? "no image path" : "too many arguments";
        return false;
    }
    line.imagePath = positional[0];
    if (positional.size() == 2) line.pamPath = positional[1];
    return true;
}
