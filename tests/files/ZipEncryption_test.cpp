// A member whose encryption flag (general purpose bit 0) is set is never served, whatever its
// method and whether or not its data happens to inflate.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "files/FileData.h"
#include "files/ZipFileSystem.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"

namespace {

constexpr uint16_t kEncrypted = 0x0001;

std::unique_ptr<ZipFileSystem> openZip(const std::string& path) {
    testing::internal::CaptureStdout();
    auto zip = std::make_unique<ZipFileSystem>(path);
    testing::internal::GetCapturedStdout();
    return zip;
}

// Sound members, stored and deflated, with and without the flag: only the flag decides.
TEST(ZipEncryption, FlaggedMembersAreRefusedWhateverTheirData) {
    struct Case {
        const char* name;
        uint16_t method;
        uint16_t flags;
        bool served;
    };
    const Case cases[] = {
        {"stored.txt", 0, 0, true},
        {"deflated.txt", 8, 0, true},
        {"stored-flagged.txt", 0, kEncrypted, false},
        {"deflated-flagged.txt", 8, kEncrypted, false},
        {"deflated-flagged-descriptor.txt", 8, kEncrypted | 0x0008, false},
    };
    zipfixture::Layout layout;
    for (const Case& c : cases) {
        zipfixture::Member member = c.method == 8 ? zipfixture::deflated(c.name, zipfixture::sampleText(500))
                                                  : zipfixture::stored(c.name, zipfixture::sampleText(500));
        member.flags = c.flags;
        layout.members.push_back(member);
    }
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("flags.zip"), zipfixture::build(layout)));
    std::unique_ptr<ZipFileSystem> zip = openZip(dir.file("flags.zip"));
    ASSERT_TRUE(zip->isOk());
    for (const Case& c : cases) {
        std::unique_ptr<FileData> data(zip->getFile(c.name));
        EXPECT_EQ(data != nullptr, c.served) << c.name;
    }
}

// Info-ZIP's ZipCrypto: about one deflated member in 200 still inflates to a clean end, so
// thousands of small text members make sure that some would be served without the flag test.
TEST(ZipEncryption, InfoZipEncryptedMembersAreNeverServed) {
    constexpr int kMembers = 3000;
    testsupport::TempDir dir;
    const std::string src = dir.file("src");
    ASSERT_EQ(std::system(("mkdir '" + src + "'").c_str()), 0);
    for (int i = 0; i < kMembers; ++i) {
        ASSERT_TRUE(testsupport::writeFile(src + "/m" + std::to_string(i) + ".txt",
                                           zipfixture::sampleText(120 + i % 200, unsigned(i + 1))));
    }
    const std::string archive = dir.file("encrypted.zip");
    const std::string stored = dir.file("encrypted-stored.zip");
    ASSERT_EQ(std::system(("cd '" + src + "' && zip -q -e -P secret ../encrypted.zip . -r && " +
                           "zip -q -0 -e -P secret ../encrypted-stored.zip m0.txt m1.txt")
                              .c_str()),
              0);
    for (const std::string& path : {archive, stored}) {
        std::unique_ptr<ZipFileSystem> zip = openZip(path);
        ASSERT_TRUE(zip->isOk()) << path;
        const int members = path == archive ? kMembers : 2;
        int served = 0;
        for (int i = 0; i < members; ++i) {
            std::unique_ptr<FileData> data(zip->getFile("m" + std::to_string(i) + ".txt"));
            if (data) ++served;
        }
        EXPECT_EQ(served, 0) << path;
    }
}

} // namespace
