/*
 * Resolves the folders the tests work in and writes their files; a folder that is missing or
 * cannot be made shows as an empty string, not an exception or message.
 */
#include "support/TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testsupport {

std::string sourceDir() { return SHADOWKIT_SOURCE_DIR; }
std::string binaryDir() { return SHADOWKIT_BINARY_DIR; }

std::string corpusDir() {
    // A corpus elsewhere is named at run time, as scripts/fuzz takes it; else the configured one.
    const char* named = std::getenv("SHADOWKIT_CORPUS_DIR");
    // A variable that is set but empty counts as unset.
    const std::string folder = named != nullptr && *named != '\0' ? named : SHADOWKIT_CORPUS_DIR;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return "";
    return std::filesystem::canonical(folder, error).string();
}

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string;
    // on failure path_ stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "shadowkit-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

bool writeFile(const std::string& path, const void* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool writeFile(const std::string& path, const std::string& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}

} // namespace testsupport
