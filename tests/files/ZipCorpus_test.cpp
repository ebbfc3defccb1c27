// Third-party ZIP archives of odd kinds: what a zlib-only reader serves and what it refuses.

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "CorpusMembers.h"
#include "files/FileData.h"
#include "files/ZipFileSystem.h"
#include "support/TestPaths.h"
#include "support/ZipSourceReads.h"

namespace {

using zipsource::openQuietly;

// Joins a file name to the folder of sharpcompress archives. Both tests call SKIP_WITHOUT_CORPUS
// first, so this path is only used where the corpus is installed.
std::string corpusZip(const std::string& name) {
    return testsupport::corpusDir() + "/zip/sharpcompress/" + name;
}

using corpusmembers::CorpusCase;
using corpusmembers::crcOf;

// The archive itself must open and list entries even in rows whose member is refused. That way a
// refusal is known to come from the member, not from a directory that failed to load.
TEST(ZipCorpus, MembersServedOrRefused) {
    SKIP_WITHOUT_CORPUS();
    // Each row gives the archive, the requested name, whether it is served, its size and its
    // CRC-32. The same jpg recurs with 40372 bytes and 0x088814e3 whether it was stored, deflated
    // or written with ZIP64 records, so every way of packing must yield identical bytes.
    // EXE\TEST.EXE reaches exe/test.exe through the folding of case and separators.
    const CorpusCase cases[] = {
        {"Zip.deflate.zip", "jpg/test.jpg", true, 40372, 0x088814e3},
        {"Zip.deflate.zip", "EXE\\TEST.EXE", true, 45056, 0xcfb109c8},
        {"Zip.none.zip", "jpg/test.jpg", true, 40372, 0x088814e3},
        {"Zip.deflate.dd.zip", "jpg/test.jpg", true, 40372, 0x088814e3},
        {"Zip.deflate.dd-.zip", "exe/test.exe", true, 45056, 0xcfb109c8},
        {"Zip.none.datadescriptors.zip", "first.txt", true, 199, 0x03f00687},
        {"Zip.none.datadescriptors.zip", "second.txt", true, 197, 0xd55fc7eb},
        {"Zip.LongComment.zip", "A Text File.txt", true, 0, 0},
        {"Zip.EntryComment.zip", "test.txt", true, 15, 0xd296755a},
        {"Zip.Evil.zip", "good.txt", true, 19, 0xf34f6f0f},
        // Its name holds '\\', which a request can never spell.
        {"Zip.Evil.zip", "../../../../../../../../../../../../../../../../../../../../../../../../../../../../../../../../../../../../../../../Temp/evil.txt", false, 0, 0},
        {"Zip.deflate64.zip", "jpg/test.jpg", false, 0, 0},
        {"Zip.bzip2.zip", "jpg/test.jpg", false, 0, 0},
        {"Zip.lzma.zip", "jpg/test.jpg", false, 0, 0},
        {"Zip.deflate.pkware.zip", "Folder/File.txt", false, 0, 0},
        {"Zip.none.encrypted.zip", "first.txt", false, 0, 0},
        // The local extra field is stepped over by its length; its inner blocks are not read.
        {"Zip.badlocalextra.zip", "first.txt", true, 199, 0x03f00687},
        // ZIP64 end records (DotNetZip): the values Python's zipfile reads.
        {"Zip.zip64.zip", "jpg/test.jpg", true, 40372, 0x088814e3},
        {"Zip.zip64.zip", "exe/test.exe", true, 45056, 0xcfb109c8},
        {"Zip.zip64.zip", "\xd1\x82\xd0\xb5\xd1\x81\xd1\x82.txt", true, 15498, 0x9bd160fa},
        {"Zip.zip64.compressedonly.zip", "test/test.txt", true, 15, 0xc6c3c95d},
    };
    for (const CorpusCase& c : cases) {
        std::unique_ptr<ZipFileSystem> zip = openQuietly(corpusZip(c.archive));
        ASSERT_TRUE(zip->isOk()) << c.archive;
        EXPECT_FALSE(zip->getEntries().empty()) << c.archive;
        corpusmembers::expectMember(*zip, c);
    }
}

// No list of refusals is kept here: a member may come back null, but one that is served must agree
// with its own directory record.
TEST(ZipCorpus, EveryMemberOfEveryArchiveReadsOrFailsCleanly) {
    SKIP_WITHOUT_CORPUS();
    const char* archives[] = {"Zip.deflate.zip", "Zip.none.zip", "Zip.deflate.dd.zip", "Zip.deflate.dd-.zip",
                              "Zip.none.datadescriptors.zip", "Zip.LongComment.zip", "Zip.EntryComment.zip",
                              "Zip.zip64.zip", "Zip.zip64.compressedonly.zip", "Zip.deflate64.zip",
                              "Zip.bzip2.zip", "Zip.lzma.zip", "Zip.deflate.pkware.zip",
                              "Zip.none.encrypted.zip", "Zip.UnicodePathExtra.zip", "Zip.badlocalextra.zip",
                              "Zip.Evil.zip"};
    for (const char* archive : archives) {
        std::unique_ptr<ZipFileSystem> zip = openQuietly(corpusZip(archive));
        ASSERT_TRUE(zip->isOk()) << archive;
        for (const ZipEntry& entry : zip->getEntries()) {
            // getFile returns a raw pointer that the caller owns, so it goes straight into a
            // unique_ptr. Listed names are already in lower case, and a name holding a backslash
            // finds nothing and is skipped below.
            std::unique_ptr<FileData> data(zip->getFile(entry.name));
            // A member that is served has the size and CRC its directory record gives.
            if (!data) continue;
            EXPECT_EQ(uint64_t(data->getLength()), entry.uncompressedSize) << archive << ": " << entry.name;
            // The reader serves a member even when its CRC-32 is wrong, so the comparison has to
            // be made here to notice damaged contents.
            EXPECT_EQ(crcOf(*data), entry.header.crc32) << archive << ": " << entry.name;
        }
    }
}

} // namespace
