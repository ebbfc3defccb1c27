/*
 * Joins and splits paths purely as text, without touching the disk.
 */
#include "files/Paths.h"

#include "base/Separators.h"

namespace {

// Holds the same characters as isSeparator; change both together, or joining and splitting
// disagree.
constexpr const char* kSeparators = "/\\:";

bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

} // namespace

std::string buildPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    std::string result = folder;
    if (!isSeparator(result.back())) result += '/';
    result += name;
    return forwardSlashes(result);
}

std::string getPath(const std::string& path) {
    size_t separator = path.find_last_of(kSeparators);
    if (separator == std::string::npos) return std::string();
    return path.substr(0, separator + 1);
}

std::string getFileName(const std::string& path) {
    size_t separator = path.find_last_of(kSeparators);
    if (separator == std::string::npos) return path;
    return path.substr(separator + 1);
}

// "a/b.tar.gz" gives "b" and ".cfg" gives an empty string; without a dot, find returns npos and
// substr keeps the whole name.
std::string getBaseName(const std::string& path) {
    std::string fileName = getFileName(path);
    return fileName.substr(0, fileName.find('.'));
}
