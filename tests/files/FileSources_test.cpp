/*
 * Pins down the order in which a path is looked up. findFile tries the disk first, then asks the
 * registered sources in the order they were added until one returns data. addFileSystem takes
 * ownership of a source and destroys one that did not open. AnyNameSource answers every name and
 * records it, so a test can tell whether the lookup got as far as that source. The source list and
 * loader table are shared state, which the fixture starts empty for its tests; the Folder tests
 * use their object directly.
 */
#include "files/FileSources.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "files/Folder.h"
#include "support/FreshRegistries.h"
#include "support/TestPaths.h"
#include "texture/LoaderRegistry.h"

namespace {

// A source that holds every name and hands out the given bytes; it records what it was asked.
class AnyNameSource : public FileSystem {
public:
    // Inside each initializer's parentheses the name means the parameter, not the member. The flag
    // behind destroyed must outlive the source, as the destructor writes to it.
    AnyNameSource(std::string bytes, bool ok, bool* destroyed = nullptr)
        : bytes(std::move(bytes)), ok(ok), destroyed(destroyed) {}
    ~AnyNameSource() override {
        if (destroyed) *destroyed = true;
    }
    bool isOk() override { return ok; }
    // Each call makes a new copy that the caller owns, so the source can be asked again.
    FileData* getFile(const std::string& name) override {
        asked.push_back(name);
        return copyToFileData(bytes.data(), bytes.size()).release();
    }

    // Tests read this through the raw pointer they keep after addFileSystem, which is valid only
    // while the source stays registered.
    std::vector<std::string> asked;

private:
    std::string bytes;
    bool ok;
    bool* destroyed;
};

// Null and empty data both give "", so tests that must tell them apart check the pointer first.
// The length is checked here because getPtr(0) is null for empty data.
std::string contentsOf(FileData* data) {
    if (data == nullptr || data->getLength() == 0) return "";
    return std::string(reinterpret_cast<const char*>(data->getPtr(0)),
                       static_cast<size_t>(data->getLength()));
}

class FileSources : public testsupport::FreshRegistries {};

TEST_F(FileSources, MissingPathWithoutSourcesIsNull) {
    testsupport::TempDir dir;
    EXPECT_EQ(findFile(dir.file("nothing.bmp").c_str()), nullptr);
    EXPECT_EQ(findFile(nullptr), nullptr);
}

TEST_F(FileSources, FindFileRegistersTheDefaultLoaders) {
    EXPECT_TRUE(loaderTable.empty());
    // The path does not exist, which shows that registering the loaders does not depend on finding
    // the file.
    std::unique_ptr<FileData> none(findFile("/nonexistent/shadowkit/x.bmp"));
    EXPECT_EQ(loaderTable.count("bmp"), 1u);
    EXPECT_EQ(loaderTable.count("tga"), 1u);
}

TEST_F(FileSources, DiskWinsOverSources) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.txt"), std::string("disk")));
    auto* source = new AnyNameSource("source", true);
    ASSERT_TRUE(addFileSystem(source));
    std::unique_ptr<FileData> found(findFile(dir.file("a.txt").c_str()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(contentsOf(found.get()), "disk");
    // An empty record proves the source was not consulted at all, rather than asked and then
    // overruled.
    EXPECT_TRUE(source->asked.empty());
}

TEST_F(FileSources, DiskPathWithBackslashesIsFound) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("b.txt"), std::string("b")));
    std::string backslashed = dir.path() + "\\b.txt";
    EXPECT_TRUE(fileExists(backslashed.c_str()));
    std::unique_ptr<FileData> found(findFile(backslashed.c_str()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(contentsOf(found.get()), "b");
}

TEST_F(FileSources, DirectoryOnDiskGivesEmptyDataNotNull) {
    testsupport::TempDir dir;
    // This source would answer with the six bytes of "source". Length 0 below shows that a
    // directory on disk ends the lookup before any source is asked.
    ASSERT_TRUE(addFileSystem(new AnyNameSource("source", true)));
    std::unique_ptr<FileData> found(findFile(dir.path().c_str()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getLength(), 0);
}

TEST_F(FileSources, SourceGetsThePathUnchanged) {
    auto* source = new AnyNameSource("x", true);
    ASSERT_TRUE(addFileSystem(source));
    // Mixed separators and capitals must arrive as written, because adapting a name to its own
    // storage is left to each source.
    std::unique_ptr<FileData> found(findFile("Not\\On/Disk.BMP"));
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(source->asked.size(), 1u);
    EXPECT_EQ(source->asked[0], "Not\\On/Disk.BMP");
}

TEST_F(FileSources, SecondFolderServesWhatTheFirstLacks) {
    testsupport::TempDir first, second;
    ASSERT_TRUE(testsupport::writeFile(second.file("only.txt"), std::string("second")));
    ASSERT_TRUE(addFolderSource(first.path().c_str()));
    ASSERT_TRUE(addFolderSource(second.path().c_str()));
    std::unique_ptr<FileData> found(findFile("only.txt"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(contentsOf(found.get()), "second");
}

// Three sources stand in line: a folder, one that answers everything, and another folder.
// "same.txt" stops at the first, while "other.txt" is missing there and falls through to the
// second.
TEST_F(FileSources, FirstAddedSourceWins) {
    testsupport::TempDir first, second;
    ASSERT_TRUE(testsupport::writeFile(first.file("same.txt"), std::string("first")));
    ASSERT_TRUE(testsupport::writeFile(second.file("same.txt"), std::string("second")));
    ASSERT_TRUE(addFolderSource(first.path().c_str()));
    auto* later = new AnyNameSource("later", true);
    ASSERT_TRUE(addFileSystem(later));
    ASSERT_TRUE(addFolderSource(second.path().c_str()));
    std::unique_ptr<FileData> found(findFile("same.txt"));
    EXPECT_EQ(contentsOf(found.get()), "first");
    EXPECT_TRUE(later->asked.empty());

    std::unique_ptr<FileData> other(findFile("other.txt"));
    EXPECT_EQ(contentsOf(other.get()), "later");
}

TEST_F(FileSources, SourceThatDidNotOpenIsDestroyedAndNotListed) {
    bool destroyed = false;
    // The source is gone once this returns false, so its destruction can be seen only through the
    // flag outside it.
    EXPECT_FALSE(addFileSystem(new AnyNameSource("", false, &destroyed)));
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(fileSources.empty());
    EXPECT_FALSE(addFileSystem(nullptr));
    EXPECT_TRUE(fileSources.empty());
}

TEST_F(FileSources, FolderThatDoesNotExistRegistersAndFindsNothing) {
    testsupport::TempDir dir;
    // Registering does not check that the directory exists; each lookup in it just finds nothing.
    ASSERT_TRUE(addFolderSource(dir.file("absent").c_str()));
    EXPECT_EQ(fileSources.size(), 1u);
    EXPECT_EQ(findFile("anything.txt"), nullptr);
    EXPECT_FALSE(addFolderSource(nullptr));
}

TEST_F(FileSources, FileExistsForFilesAndDirectories) {
    testsupport::TempDir dir;
    // An empty file still counts as existing, as does the directory itself below.
    ASSERT_TRUE(testsupport::writeFile(dir.file("f"), std::string()));
    EXPECT_TRUE(fileExists(dir.file("f").c_str()));
    EXPECT_TRUE(fileExists(dir.path().c_str()));
    EXPECT_FALSE(fileExists(dir.file("g").c_str()));
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(fileExists(nullptr));
}

TEST(Folder, LooksNamesUpUnderItsPath) {
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    ASSERT_TRUE(testsupport::writeFile(dir.file("sub/f.txt"), std::string("f")));
    Folder folder(dir.path());
    EXPECT_TRUE(folder.isOk());
    std::unique_ptr<FileData> slash(folder.getFile("sub/f.txt"));
    std::unique_ptr<FileData> backslash(folder.getFile("sub\\f.txt"));
    EXPECT_EQ(contentsOf(slash.get()), "f");
    EXPECT_EQ(contentsOf(backslash.get()), "f");
    // The name is the folder's path joined with the member's, with its backslash turned into a
    // slash.
    EXPECT_EQ(backslash->getName(), dir.file("sub/f.txt"));
    EXPECT_EQ(folder.getFile("sub/missing.txt"), nullptr);
}

TEST(Folder, OverMissingDirectoryIsOkAndEmpty) {
    Folder folder("/nonexistent/shadowkit");
    EXPECT_TRUE(folder.isOk());
    EXPECT_EQ(folder.getFile("x"), nullptr);
}

} // namespace
