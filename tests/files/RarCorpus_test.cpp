// Third-party RAR archives through the kit: what libarchive decodes, and clean failures for
// what it cannot (RAR 1.5/2.0 compression, solid RAR 1.5-4.x after the first member,
// encryption, damaged data).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorpusMembers.h"
#include "files/FileData.h"
#include "files/RarFileSystem.h"
#include "files/internal/RarKit.h"
#include "support/TestPaths.h"

namespace {

// An empty name gives the RAR folder itself, which the walk over the whole corpus uses.
std::string corpusRar(const std::string& name) { return testsupport::corpusDir() + "/rar/" + name; }

using corpusmembers::CorpusCase;

// Listing and serving are checked apart: each archive here must open, even in the rows whose
// member is refused, where getFile has to return null.
TEST(RarCorpus, MembersServedOrRefused) {
    SKIP_WITHOUT_CORPUS();
    // Size and CRC count only in rows that are served, and a CRC of 0 skips that check.
    // "TESTDIR\\TEST.TXT" has the size and CRC of "test.txt" and shows that case and separator do
    // not matter, while a link and a directory are refused. Names outside ASCII are asked for in
    // UTF-8. The photo has the same CRC in Rar.rar and Rar5.solid.rar, so both formats must yield
    // the same bytes.
    const CorpusCase cases[] = {
        {"libarchive/rar4/ok/test_read_format_rar.rar", "test.txt", true, 20, 0xbec8a242},
        {"libarchive/rar4/ok/test_read_format_rar.rar", "TESTDIR\\TEST.TXT", true, 20, 0xbec8a242},
        {"libarchive/rar4/ok/test_read_format_rar.rar", "testlink", false, 0, 0},
        {"libarchive/rar4/ok/test_read_format_rar.rar", "testdir", false, 0, 0},
        {"libarchive/rar4/ok/test_read_format_rar_subblock.rar", "test.txt", true, 20, 0xbec8a242},
        {"libarchive/rar4/ok/test_read_format_rar_noeof.rar", "test.txt", true, 20, 0xbec8a242},
        {"libarchive/rar4/ok/test_read_format_rar_compress_normal.rar", "LibarchiveAddingTest.html", true, 20111, 0x5e05a663},
        {"libarchive/rar4/ok/test_read_format_rar_compress_best.rar", "testdir/libarchiveaddingtest.html", true, 20111, 0x5e05a663},
        {"libarchive/rar4/ok/test_read_format_rar_windows.rar", "testdir\\test.txt", true, 16, 0},
        {"libarchive/rar4/ok/test_read_format_rar_filter.rar", "bsdcat.exe", true, 204288, 0x4db10349},
        {"libarchive/rar4/ok/test_read_format_rar_unicode.rar", "ABCDEFGHIJKLMNOPQRS\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.txt", true, 16, 0},
        {"libarchive/rar4/ok/test_read_format_rar_multi_lzss_blocks.rar", "multi_lzss_blocks_test.txt", false, 0, 0},
        {"libarchive/rar4/ok/test_read_format_rar3_lowdist_reset.rar", "lowdist-reset.bin", false, 0, 0},
        {"libarchive/rar4/encrypted/test_read_format_rar4_encrypted.rar", "a.txt", true, 18, 0},
        {"libarchive/rar4/encrypted/test_read_format_rar4_encrypted.rar", "b.txt", false, 0, 0},
        {"libarchive/rar4/encrypted/test_read_format_rar_encryption_partially.rar", "bar.txt", true, 16, 0},
        {"libarchive/rar4/encrypted/test_read_format_rar_encryption_partially.rar", "foo.txt", false, 0, 0},
        {"libarchive/rar4/damaged/test_read_format_rar_invalid1.rar", "test.txt", false, 0, 0},
        {"libarchive/rar5/ok/test_read_format_rar5_stored.rar", "helloworld.txt", true, 29, 0x95a043b4},
        {"libarchive/rar5/ok/test_read_format_rar5_compressed.rar", "test.bin", true, 1200, 0x7cca70cd},
        {"libarchive/rar5/ok/test_read_format_rar5_multiple_files_solid.rar", "test4.bin", true, 4096, 0x10c43ed4},
        {"libarchive/rar5/ok/test_read_format_rar5_solid.rar", "test6.bin", true, 4096, 0x36a448ff},
        {"libarchive/rar5/ok/test_read_format_rar5_unicode.rar", "\xF0\x9F\x91\x8B\xF0\x9F\x8C\x8E.txt", true, 13, 0},
        // Only the RAR formats are enabled, so the ZIP inside is not taken for the archive.
        {"libarchive/rar5/ok/test_read_format_rar5_zip_in_rar.rar", "payload/real_after.txt", true, 21, 0},
        {"libarchive/rar5/encrypted/test_read_format_rar5_encrypted.rar", "c.txt", true, 18, 0},
        {"libarchive/rar5/encrypted/test_read_format_rar5_encrypted.rar", "d.txt", false, 0, 0},
        {"sharpcompress/ok/Rar.rar", "jpg/test.jpg", true, 40372, 0x088814e3},
        {"sharpcompress/ok/Rar.none.rar", "EXE/TEST.EXE", true, 45056, 0xcfb109c8},
        {"sharpcompress/ok/Rar4.rar", "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt", true, 15498, 0x9bd160fa},
        {"sharpcompress/ok/Rar.solid.rar", "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt", true, 15498, 0x9bd160fa},
        {"sharpcompress/ok/Rar.solid.rar", "jpg/test.jpg", false, 0, 0},
        {"sharpcompress/ok/Rar5.solid.rar", "jpg/test.jpg", true, 40372, 0x088814e3},
        {"sharpcompress/ok/Rar5.comment.rar", "exe/test.exe", true, 45056, 0xcfb109c8},
        {"sharpcompress/old-format/Rar15.rar", "jpg/test.jpg", false, 0, 0},
        {"sharpcompress/old-format/Rar2.rar", "jpg/test.jpg", false, 0, 0},
        {"sharpcompress/damaged/Rar.malformed_512byte.rar", "dist/files/bin/res/common.pak", false, 0, 0},
    };
    for (const CorpusCase& c : cases) {
        // A new source for each row keeps one extraction from influencing the next.
        RarFileSystem rar(corpusRar(c.archive));
        ASSERT_TRUE(rar.isOk()) << c.archive;
        // A fatal assertion inside the helper leaves only the helper, so the remaining rows still
        // run; the one above ends the whole test.
        corpusmembers::expectMember(rar, c);
    }
}

// When the member list cannot be read, isOk must be false, so that addFileSystem would refuse the
// source. The cases are encrypted headers, a damaged archive, a piece of a split one and a file
// that is no archive.
TEST(RarCorpus, UnlistableArchivesAreNotSources) {
    SKIP_WITHOUT_CORPUS();
    const char* archives[] = {
        "libarchive/rar4/encrypted/test_read_format_rar4_encrypted_filenames.rar",
        "libarchive/rar4/encrypted/test_read_format_rar_encryption_header.rar",
        "libarchive/rar5/encrypted/test_read_format_rar5_encrypted_filenames.rar",
        "sharpcompress/encrypted/Rar.encrypted_filesAndHeader.rar",
        "sharpcompress/encrypted/Rar5.encrypted_filesAndHeader.rar",
        "libarchive/rar4/damaged/test_read_format_rar_endarc_huge.rar",
        "libarchive/rar4/split-raw/test_read_splitted_rar_ab",
        "libarchive/COPYING",
    };
    for (const char* archive : archives) EXPECT_FALSE(RarFileSystem(corpusRar(archive)).isOk()) << archive;
}

TEST(RarCorpus, FirstVolumeServesWhatLiesWhollyInIt) {
    SKIP_WITHOUT_CORPUS();
    RarFileSystem rar(corpusRar("libarchive/rar4/multivolume/test_rar_multivolume_single_file.part1.rar"));
    ASSERT_TRUE(rar.isOk());
    // The member is listed from its header in this volume, yet getFile refuses it below, so an
    // entry in the list does not promise that its data can be served.
    ASSERT_EQ(rar.getEntries().size(), 1u);
    EXPECT_EQ(rar.getEntries().front().name, "LibarchiveAddingTest.html");
    EXPECT_EQ(rar.getFile("LibarchiveAddingTest.html"), nullptr);
}

// Every file of the corpus, libarchive's crash folder included: list it, extract every listed
// member. What is served has its listed size; nothing crashes, hangs, leaks or is printed.
TEST(RarCorpus, EveryArchiveListsAndExtractsOrFailsCleanly) {
    SKIP_WITHOUT_CORPUS();
    std::vector<std::string> paths;
    for (const auto& item : std::filesystem::recursive_directory_iterator(corpusRar(""))) {
        if (!item.is_regular_file()) continue;
        paths.push_back(item.path().string());
    }
    // Guards against a missing or partly fetched corpus, with which the loop would pass after
    // checking little or nothing.
    ASSERT_GT(paths.size(), 100u);
    int served = 0;
    // Both streams are captured around the whole loop. gtest prints its own failures to stdout, so
    // a failed check inside the loop also turns up in the text compared at the end.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    for (const std::string& path : paths) {
        RarListItem* head = nullptr;
        int count = listArchive(path.c_str(), &head);
        // The list head is null exactly when the count is 0, so the loop below needs no separate
        // test for an archive that could not be listed.
        EXPECT_EQ(count == 0, head == nullptr) << path;
        for (RarListItem* item = head; item; item = item->next) {
            // Reset for each member, so that the check after a failure sees what this call did and
            // not a pointer left by the previous one.
            unsigned char* buffer = nullptr;
            uint32_t size = 0;
            // A return of 0 means failure. The buffer must then still be null, which leaves
            // nothing to free before going on to the next member.
            if (extractFile(&buffer, &size, item->name, path.c_str(), "") == 0) {
                EXPECT_EQ(buffer, nullptr);
                continue;
            }
            ++served;
            // The size found while listing and the size extracted come from separate calls on the
            // path, and they have to agree.
            EXPECT_EQ(size, item->unpackedSize) << path << ": " << item->name;
            // On success the buffer belongs to the caller and is released with free, not delete.
            std::free(buffer);
        }
        // Freed only after the loop, because item->name and item->next are read from the list
        // until then.
        freeArchiveList(head);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Refusing every member would satisfy the checks in the loop, so a minimum number of
    // successful extractions is required as well.
    EXPECT_GT(served, 50);
}

} // namespace
