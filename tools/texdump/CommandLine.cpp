/*
 * Turns argv into a CommandLine in two stages. parseCommandLine walks the words once, storing
 * options as it meets them and collecting the rest as positional words; checkCombination then
 * judges the whole, since whether a PATH is needed or allowed depends on options that may come
 * later. The first problem found ends the parse with its reason in error. A caller has to pass an
 * empty error string, because the second stage takes a non-empty one as failure.
 */
#include "tools/texdump/CommandLine.h"

#include <cstring>

#include "base/AsciiCase.h"
#include "tools/common/ToolCli.h"

// The same synopsis opens kTexdumpUsage, so a change to one has to be made in the other.
const char* const kTexdumpShortUsage =
    "usage: texdump [--folder DIR | --zip ARCHIVE | --rar ARCHIVE]... [--json] PATH...\n"
    "       texdump [SOURCES]... [--json] PATH OUT.pam | -o OUT.pam|OUT.png PATH\n"
    "       texdump (--zip ARCHIVE | --rar ARCHIVE)... [--json] --list\n";

const char* const kTexdumpUsage =
    "usage: texdump [--folder DIR | --zip ARCHIVE | --rar ARCHIVE]... [--json] PATH...\n"
    "       texdump [SOURCES]... [--json] PATH OUT.pam | -o OUT.pam|OUT.png PATH\n"
    "       texdump (--zip ARCHIVE | --rar ARCHIVE)... [--json] --list\n"
    "Loads each PATH as the texture library does (from disk first, then from the sources,\n"
    "registered in the order given) and prints one line for it:\n"
    "  PATH: WIDTHxHEIGHT, N components, format 0xXXXX, LEVELS levels, compressed|uncompressed, BYTES bytes\n"
    "\n"
    "  --folder DIR       look for files under DIR\n"
    "  --zip ARCHIVE      look for files in a ZIP archive\n"
    "  --rar ARCHIVE      look for files in a RAR archive\n"
    "  -o, --output OUT   also write the uncompressed image as OUT, a PAM (.pam) or PNG (.png)\n"
    "                     file, top row of the picture first (one PATH only); a second word\n"
    "                     ending in .pam does the same\n"
    "  -j, --jobs N       decode the PATHs on N threads at once (1 to 256); the lines still\n"
    "                     come in the order of the PATHs\n"
    "  --list             list the members of the --zip and --rar archives (name, size),\n"
    "                     decoding nothing\n"
    "  --json             print JSON lines instead (GL enum names for the formats); the\n"
    "                     library's own lines then go to standard error. The lines are\n"
    "                     UTF-8: a path, archive or member name that is not is given with\n"
    "                     U+FFFD for each byte that is not, and byte for byte in hex as\n"
    "                     path_bytes, archive_bytes or name_bytes beside it\n"
    "  -h, --help         print this help and exit\n"
    "  --version          print the version and exit\n"
    "  --                 end of the options\n"
    "\n"
    "A --zip archive that the ZIP source refuses whole is named with the reason: no ZIP\n"
    "directory, or a member name of 1,024 bytes or more. A --folder DIR that is not a folder\n"
    "is named too (it serves nothing; the PATHs are still looked up).\n"
    "A PATH that is not loaded is reported after the texture library's own lines (each image\n"
    "library line once: a file is decoded once), with the reason; a refused variant of a\n"
    "format is named in words (a BMP's header size, bits and compression, a DDS FourCC, a PNG\n"
    "colour type and depth, a JPEG process), with what the loader does decode.\n"
    "\n"
    "Exit status: 0 done, 1 an image, source or output failed (each failure is reported as\n"
    "\"texdump: FILE: REASON\"), 2 usage error.\n";

namespace {

// Leaves kind unset when it returns false, so the caller may read kind only after true.
bool sourceKindOf(const char* word, SourceKind& kind) {
    if (std::strcmp(word, "--folder") == 0) kind = SourceKind::Folder;
    else if (std::strcmp(word, "--zip") == 0) kind = SourceKind::Zip;
    else if (std::strcmp(word, "--rar") == 0) kind = SourceKind::Rar;
    else return false;
    return true;
}

// extension must be four characters with the dot, in lower case, because exactly the last four
// characters of path are lowered and compared. "OUT.PAM" matches ".pam"; a bare ".pam" does not,
// as a name has to stand before the extension.
bool endsWith(const std::string& path, const char* extension) {
    return path.size() > 4 && lowerAscii(path.substr(path.size() - 4)) == extension;
}

// Success is judged by error still being empty, so each rule only has to set the text. The tests
// are chained with else, which keeps the first reason from being overwritten by a later one.
bool checkCombination(CommandLine& line, std::vector<std::string>& positional,
                      std::string& error) {
    if (line.list) {
        bool archives = false;
        // One archive among the sources is enough; folders given beside it are not an error.
        for (const SourceOption& source : line.sources) archives |= source.kind != SourceKind::Folder;
        if (!archives) error = "--list needs a --zip or --rar archive";
        else if (!positional.empty()) error = "--list takes no PATH";
        else if (!line.outputPath.empty()) error = "--list writes no picture";
        return error.empty();
    }
    // The older form PATH OUT.pam: no image is ever read from a PAM file.
    if (line.outputPath.empty() && positional.size() == 2 && endsWith(positional[1], ".pam")) {
        // "a.bmp b.pam" becomes the image a.bmp with the output b.pam. This runs before the checks
        // below so that they see the final split. When -o was given too, the second word stays a
        // PATH and is refused by the one-PATH rule; with three or more words a trailing .pam is an
        // ordinary PATH.
        line.outputPath = positional[1];
        positional.pop_back();
    }
    if (positional.empty()) error = "no image path";
    else if (!line.outputPath.empty() && !endsWith(line.outputPath, ".pam") &&
             !endsWith(line.outputPath, ".png")) {
        error = "the output '" + line.outputPath + "' must end in .pam or .png";
    }
    else if (!line.outputPath.empty() && positional.size() > 1) error = "an output takes one PATH";
    // Filled in even when error was set, so line is only meaningful after a true result.
    line.imagePaths = positional;
    return error.empty();
}

} // namespace

bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // A lone "-" and an empty word count as positional, and after "--" so does everything
        // else, which lets a file named "-x.bmp" be given.
        if (optionsEnded || word[0] != '-' || word[1] == '\0') {
            positional.push_back(word);
            continue;
        }
        // Has no value until sourceKindOf returns true; the -o branch never reads it.
        SourceKind kind;
        if (toolcli::isHelpOption(word)) {
            // Returns without checkCombination, so help needs no PATH. Words before it have
            // already been checked, and words after it are not looked at.
            line.help = true;
            return true;
        } else if (toolcli::isVersionOption(word)) {
            line.version = true;
            return true;
        } else if (std::strcmp(word, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(word, "--list") == 0) {
            line.list = true;
        } else if (std::strcmp(word, "--json") == 0) {
            line.json = true;
        } else if (std::strcmp(word, "-j") == 0 || std::strcmp(word, "--jobs") == 0) {
            long jobs = 0;
            // The i + 1 test must come first, or a trailing -j would read past the words. The
            // lower limit of 1 keeps 0 free to mean that no -j was given, and the upper limit
            // makes the cast to unsigned lossless. If -j is repeated, the last number wins.
            if (i + 1 >= argc || !toolcli::parseNumber(argv[i + 1], 1, 256, jobs)) {
                error = std::string("option '") + word + "' needs a number of threads from 1 to 256";
                return false;
            }
            ++i;
            line.jobs = static_cast<unsigned>(jobs);
        } else if (const bool output = std::strcmp(word, "-o") == 0 ||
                                       std::strcmp(word, "--output") == 0;
                   output || sourceKindOf(word, kind)) {
            // The next word is taken as the value even if it looks like an option: "--folder
            // --json" names a folder called "--json". Only a missing or empty value is refused.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = std::string("option '") + word + "' needs a path";
                return false;
            }
            const char* value = argv[++i];
            if (output) {
                // Empty values were refused above, so a non-empty outputPath proves that an output
                // was already given.
                if (!line.outputPath.empty()) {
                    error = "only one output";
                    return false;
                }
                line.outputPath = value;
            } else {
                // Sources may repeat, and their order is kept because it is the order in which
                // they are registered.
                line.sources.push_back(SourceOption{kind, value});
            }
        } else {
            error = std::string("unknown option '") + word + "'";
            return false;
        }
    }
    return checkCombination(line, positional, error);
}
