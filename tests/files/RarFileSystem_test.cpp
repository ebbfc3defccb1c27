/*
 * Tests a RAR archive as a source of files, first through RarFileSystem directly, then through the
 * fileSources registry that addRarSource fills and findFile searches. Each test writes small
 * archives to a temporary directory and opens them by path. Listing and reading are checked apart,
 * since a member can be listed and still give null when read. The caller owns the FileData it
 * gets, so the tests hold it in a unique_ptr.
 */
#include "files/RarFileSystem.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "support/FreshRegistries.h"
#include "support/RarFixture.h"
#include "support/TestPaths.h"

namespace {

using namespace rarfixture;

std::string contentsOf(const FileData& data) {
    return std::string(reinterpret_cast<const char*>(data.getCurrentPtr()), size_t(data.getLength()));
}

TEST(RarFileSystem, EntriesInArchiveOrderWithSizes) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.rar"),
                                       archive({file("textures/oak.bmp", "oak bytes"), file("b.txt", "bee")})));
    RarFileSystem rar(dir.file("a.rar"));
    ASSERT_TRUE(rar.isOk());
    ASSERT_EQ(rar.getEntries().size(), 2u);
    EXPECT_EQ(rar.getEntries().front().name, "textures/oak.bmp");
    EXPECT_EQ(rar.getEntries().front().unpackedSize, 9u);
    EXPECT_EQ(rar.getEntries().back().name, "b.txt");
    EXPECT_EQ(rar.getEntries().back().unpackedSize, 3u);
}

TEST(RarFileSystem, ServesMembersByFoldedNames) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.rar"), archive({file("textures/oak.bmp", "oak bytes")})));
    RarFileSystem rar(dir.file("a.rar"));
    for (const char* request : {"Textures\\Oak.BMP", "TEXTURES/OAK.BMP", "textures/oak.bmp"}) {
        std::unique_ptr<FileData> data(rar.getFile(request));
        ASSERT_TRUE(data) << request;
        EXPECT_EQ(contentsOf(*data), "oak bytes");
        // "oak bytes" is 9 bytes long, so index 9 is one past the data: a zero must follow it,
        // outside the reported length.
        EXPECT_EQ(data->getCurrentPtr()[9], 0);
    }
    // Absent names fail and leave the source usable.
    EXPECT_EQ(rar.getFile("textures/pine.bmp"), nullptr);
    // The directory is part of the name, so the last component alone does not match
    // textures/oak.bmp.
    EXPECT_EQ(rar.getFile("oak.bmp"), nullptr);
    EXPECT_NE(std::unique_ptr<FileData>(rar.getFile("textures/oak.bmp")), nullptr);
}

TEST(RarFileSystem, ListedButBrokenMembersGiveNull) {
    testsupport::TempDir dir;
    Member bad = file("bad.txt", "bytes");
    // The damage shows only when the member is read: the listing below still counts all 3 entries.
    bad.badCrc = true;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.rar"), archive({bad, directory("dir"), file("good", "g")})));
    RarFileSystem rar(dir.file("a.rar"));
    ASSERT_TRUE(rar.isOk());
    EXPECT_EQ(rar.getEntries().size(), 3u);
    EXPECT_EQ(rar.getFile("bad.txt"), nullptr);
    EXPECT_EQ(rar.getFile("dir"), nullptr);
    EXPECT_NE(std::unique_ptr<FileData>(rar.getFile("good")), nullptr);
}

class RarSource : public testsupport::FreshRegistries {};

TEST_F(RarSource, RegistersOnlyListableArchives) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("good.rar"), archive({file("Textures/Oak.bmp", "oak")})));
    ASSERT_TRUE(testsupport::writeFile(dir.file("none.rar"), archive({})));
    ASSERT_TRUE(testsupport::writeFile(dir.file("text.rar"), std::string("not an archive at all")));
    // The capture spans the refused calls and the successful one, so none of them may print to
    // standard output.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(addRarSource(dir.file("none.rar").c_str()));
    EXPECT_FALSE(addRarSource(dir.file("text.rar").c_str()));
    EXPECT_FALSE(addRarSource(dir.file("absent.rar").c_str()));
    EXPECT_FALSE(addRarSource(nullptr));
    // Checked before the good archive is added, so the single source counted later can only be
    // that one.
    EXPECT_TRUE(fileSources.empty());
    EXPECT_TRUE(addRarSource(dir.file("good.rar").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fileSources.size(), 1u);
    // The stored name has capitals and the request a backslash, so both sides must be folded to
    // match.
    std::unique_ptr<FileData> data(findFile("textures\\oak.bmp"));
    ASSERT_TRUE(data);
    EXPECT_EQ(contentsOf(*data), "oak");
    EXPECT_EQ(findFile("textures/pine.bmp"), nullptr);
}

} // namespace
