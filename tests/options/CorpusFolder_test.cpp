// The tests' corpus folder can be named at run time, so that a clone without ../shared still
// runs the corpus tests against a corpus kept elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/TestPaths.h"

namespace {

// Sets SHADOWKIT_CORPUS_DIR for one test and puts back what was there.
class CorpusVariable : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* value = std::getenv("SHADOWKIT_CORPUS_DIR")) saved_ = value;
    }
    void TearDown() override {
        if (saved_) ::setenv("SHADOWKIT_CORPUS_DIR", saved_->c_str(), 1);
        else ::unsetenv("SHADOWKIT_CORPUS_DIR");
    }
    static void name(const std::string& folder) { ::setenv("SHADOWKIT_CORPUS_DIR", folder.c_str(), 1); }
private:
    std::optional<std::string> saved_;
};

TEST_F(CorpusVariable, NamesTheFolderTheTestsRead) {
    testsupport::TempDir elsewhere;
    ASSERT_FALSE(elsewhere.path().empty());
    name(elsewhere.path() + "/."); // any spelling of the folder
    EXPECT_EQ(testsupport::corpusDir(), std::filesystem::canonical(elsewhere.path()).string());
}

TEST_F(CorpusVariable, AFolderThatIsNotThereSkipsTheCorpusTests) {
    testsupport::TempDir elsewhere;
    name(elsewhere.file("missing"));
    EXPECT_EQ(testsupport::corpusDir(), "");
    ASSERT_TRUE(testsupport::writeFile(elsewhere.file("plain"), "not a folder"));
    name(elsewhere.file("plain"));
    EXPECT_EQ(testsupport::corpusDir(), "");
}

TEST_F(CorpusVariable, AnEmptyValueLeavesTheConfiguredFolder) {
    ::unsetenv("SHADOWKIT_CORPUS_DIR");
    const std::string configured = testsupport::corpusDir();
    name("");
    EXPECT_EQ(testsupport::corpusDir(), configured);
}

} // namespace
