#pragma once
// Where tests find the project's own files and the shared third-party corpus.

#include <string>

namespace testsupport {

std::string sourceDir();
std::string binaryDir();
// The shared corpus folder: the environment's SHADOWKIT_CORPUS_DIR when set, else the configured
// SHADOWKIT_CORPUS_DIR (../shared/corpus); an empty string when it is not there (tests then skip).
std::string corpusDir();
// A fresh, empty temporary folder for one test, removed by the caller's TempDir.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
private:
    std::string path_;
};

bool writeFile(const std::string& path, const void* bytes, size_t size);
bool writeFile(const std::string& path, const std::string& bytes);

} // namespace testsupport

// Skips the current test when the corpus is absent.
#define SKIP_WITHOUT_CORPUS()                                                       \
    do {                                                                            \
        if (testsupport::corpusDir().empty()) GTEST_SKIP() << "shared corpus absent"; \
    } while (0)
