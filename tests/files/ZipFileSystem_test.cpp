/*
 * Builds small archives byte by byte, opens them through ZipFileSystem and checks which members
 * are listed, served or refused. Most tests lay out members with the zipfixture helpers, write
 * them into a temporary folder, open the result with output captured, and then ask getFile for
 * names. Two kinds of failure are kept apart: a bad directory makes isOk false for the whole
 * source, while a bad member only makes its own getFile return null. Later tests change the
 * archive or the process's descriptors after opening, to pin down which file a source goes on
 * reading. The last ones go through the global registry with addZipSource and findFile.
 */
#include "files/ZipFileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/ByteReader.h"
#include "files/FileData.h"
#include "files/FileSources.h"
#include "support/FreshRegistries.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"
#include "support/ZipSourceReads.h"

namespace {

using zipsource::contentsOf;

using namespace zipfixture;

// Pairs a source with what its constructor wrote to standard output, so that a test can check both
// after one open.
struct Opened {
    std::unique_ptr<ZipFileSystem> source;
    std::string printed;
};

// The constructor prints, so capture has to start before it and end right after it. GoogleTest
// allows one stdout capture at a time, so a caller must not be capturing already.
Opened openZip(const std::string& path) {
    testing::internal::CaptureStdout();
    Opened opened{std::make_unique<ZipFileSystem>(path), ""};
    opened.printed = testing::internal::GetCapturedStdout();
    return opened;
}

// The file is always test.zip, so a second call in the same folder overwrites the archive behind
// an earlier source. Read members from the first source before opening the next. EXPECT is used
// because ASSERT cannot return from a function with a result.
Opened openBytes(const testsupport::TempDir& dir, const std::string& bytes) {
    std::string path = dir.file("test.zip");
    EXPECT_TRUE(testsupport::writeFile(path, bytes));
    return openZip(path);
}

// Keeps the order of the central directory, with the names as the source holds them, so
// comparisons also cover the folding to lower case.
std::vector<std::string> namesOf(const ZipFileSystem& source) {
    std::vector<std::string> names;
    for (const ZipEntry& entry : source.getEntries()) names.push_back(entry.name);
    return names;
}

TEST(ZipFileSystem, ServesStoredAndDeflatedMembersWithTrailingZero) {
    testsupport::TempDir dir;
    std::string text = sampleText(100000);
    Opened zip = openBytes(dir, zipOf({stored("Stored.txt", text), deflated("Deflated.txt", text),
                                        stored("empty", "")}));
    ASSERT_TRUE(zip.source->isOk());
    EXPECT_EQ(namesOf(*zip.source), (std::vector<std::string>{"stored.txt", "deflated.txt", "empty"}));

    std::unique_ptr<FileData> storedData(zip.source->getFile("Stored.txt"));
    std::unique_ptr<FileData> deflatedData(zip.source->getFile("Deflated.txt"));
    ASSERT_TRUE(storedData && deflatedData);
    EXPECT_EQ(contentsOf(*storedData), text);
    EXPECT_EQ(contentsOf(*deflatedData), text);
    // The zero lies just past the contents and is not counted in the length. Indexing by
    // text.size() works only while the current pointer is still at the start of the data, so
    // contentsOf must not move it.
    EXPECT_EQ(storedData->getCurrentPtr()[text.size()], 0);
    EXPECT_EQ(deflatedData->getCurrentPtr()[text.size()], 0);

    // An empty member is a valid object of length 0, not null, which would mean refused or
    // missing. Even then there is one readable byte, the closing zero.
    std::unique_ptr<FileData> empty(zip.source->getFile("empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isOk());
    EXPECT_EQ(empty->getLength(), 0);
    EXPECT_EQ(empty->getCurrentPtr()[0], 0);
}

TEST(ZipFileSystem, LookupFoldsCaseAndBackslashesOnly) {
    testsupport::TempDir dir;
    Opened zip = openBytes(dir, zipOf({stored("Textures/Oak.bmp", "oak")}));
    struct Case {
        const char* request;
        bool found;
    };
    // Folding is all the normalising there is: "./" and a leading slash are kept and so match
    // nothing, and neither a bare file name nor a shortened one is enough.
    const Case cases[] = {
        {"textures\\oak.bmp", true}, {"TEXTURES/OAK.BMP", true}, {"Textures/Oak.bmp", true},
        {"./Textures/Oak.bmp", false}, {"Textures/Oak.bm", false}, {"/Textures/Oak.bmp", false},
        {"Oak.bmp", false}, {"", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FileData> data(zip.source->getFile(c.request));
        EXPECT_EQ(data != nullptr, c.found) << c.request;
        if (data) {
            EXPECT_EQ(contentsOf(*data), "oak");
        }
    }
}

TEST(ZipFileSystem, NamesKeepStoredSeparatorsAndNonAsciiBytes) {
    testsupport::TempDir dir;
    // A name stored with '\\' never matches: requests turn '\\' into '/', names keep theirs.
    Opened zip = openBytes(dir, zipOf({stored("Dir\\A.TXT", "a"), stored("\xC3\x84pfel.TXT", "b")}));
    // Only ASCII letters are lowered. The bytes C3 84 are a capital letter in UTF-8 and stay as
    // they are, while the TXT after them becomes txt.
    EXPECT_EQ(namesOf(*zip.source), (std::vector<std::string>{"dir\\a.txt", "\xC3\x84pfel.txt"}));
    // The request becomes dir/a.txt and is compared with the stored dir\a.txt, so even the exact
    // listed name finds nothing.
    EXPECT_EQ(std::unique_ptr<FileData>(zip.source->getFile("dir\\a.txt")), nullptr);
    EXPECT_NE(std::unique_ptr<FileData>(zip.source->getFile("\xC3\x84PFEL.txt")), nullptr);
}

// The two names are equal once case is folded. Both stay in the entry list, but the lookup stops
// at the one that comes first in the directory.
TEST(ZipFileSystem, FirstOfDuplicateNamesIsServed) {
    testsupport::TempDir dir;
    Opened zip = openBytes(dir, zipOf({stored("same.txt", "first"), deflated("SAME.TXT", "second")}));
    EXPECT_EQ(zip.source->getEntries().size(), 2u);
    std::unique_ptr<FileData> data(zip.source->getFile("same.txt"));
    ASSERT_TRUE(data);
    EXPECT_EQ(contentsOf(*data), "first");
}

TEST(ZipFileSystem, PrintsItsMessageWheneverTheFileOpened) {
    testsupport::TempDir dir;
    Opened good = openBytes(dir, zipOf({stored("a", "a")}));
    EXPECT_EQ(good.printed, "Added zip source: " + dir.file("test.zip") + "\n");

    // The file opens but its only directory record has a foreign signature, so the message appears
    // although the source is not usable. The message alone is therefore no sign of success.
    Member foreign = stored("b", "b");
    foreign.centralSignature = 0x12345678;
    Opened damaged = openBytes(dir, zipOf({foreign}));
    EXPECT_FALSE(damaged.source->isOk());
    EXPECT_EQ(damaged.printed, "Added zip source: " + dir.file("test.zip") + "\n");

    Opened missing = openZip(dir.file("absent.zip"));
    EXPECT_FALSE(missing.source->isOk());
    EXPECT_EQ(missing.printed, "");

    // A folder counts as a file that did not open, although POSIX lets a directory be opened for
    // reading.
    Opened folder = openZip(dir.path());
    EXPECT_FALSE(folder.source->isOk());
    EXPECT_EQ(folder.printed, "");
}

// Finding no end record is not an error: the source is ok and simply has no entries. The empty
// file checks that the search copes with no bytes at all.
TEST(ZipFileSystem, NonZipFileIsASourceThatServesNothing) {
    testsupport::TempDir dir;
    Opened text = openBytes(dir, sampleText(200000));
    EXPECT_TRUE(text.source->isOk());
    EXPECT_TRUE(text.source->getEntries().empty());
    EXPECT_EQ(text.printed, "Added zip source: " + dir.file("test.zip") + "\n");
    EXPECT_EQ(text.source->getFile("shadow"), nullptr);

    Opened empty = openBytes(dir, "");
    EXPECT_TRUE(empty.source->isOk());
    EXPECT_TRUE(empty.source->getEntries().empty());
}

// The end record lies up to 22 + 65535 bytes from the end; the search window steps backwards.
TEST(ZipFileSystem, EndRecordSearchCoversTheLongestComment) {
    testsupport::TempDir dir;
    struct Case {
        size_t commentLength;
        size_t prefixLength;
        bool listed;
        // The directory's place only in a ZIP64 end record, found through the locator right
        // before the end record. With a comment of 961 to 979 bytes the locator starts before the
        // search window the end record is found in (it is read from the file); with 960 it fills
        // that window's first bytes, with 980 the end record is found in the next window back.
        bool zip64End = false;
    };
    // The end record starts 22 bytes plus the comment length from the end, so 1001, 1002 and 1003
    // put it 1023, 1024 and 1025 bytes back. A comment of 65535 puts it at 65557, the farthest a
    // valid one can lie, and the prefix of 5000 makes the file reach well beyond that.
    const Case cases[] = {
        {0, 0, true},    {1, 0, true},      {1001, 0, true},  {1002, 0, true},   {1003, 0, true},
        {4097, 0, true}, {65535, 0, true},  {65535, 5000, true}, {30000, 123, true},
        {0, 0, true, true}, {960, 0, true, true}, {961, 0, true, true}, {979, 0, true, true},
        {980, 0, true, true},
    };
    for (const Case& c : cases) {
        Layout layout{{deflated("member.txt", "member")}};
        layout.archiveComment = std::string(c.commentLength, 'c');
        layout.prefix = std::string(c.prefixLength, 'x');
        layout.zip64End = c.zip64End;
        // The fixture's local offsets start after the prefix, as a self-extractor's would.
        Opened zip = openBytes(dir, build(layout));
        ASSERT_TRUE(zip.source->isOk()) << c.commentLength;
        EXPECT_EQ(zip.source->getEntries().size(), c.listed ? 1u : 0u) << c.commentLength;
        std::unique_ptr<FileData> data(zip.source->getFile("member.txt"));
        ASSERT_TRUE(data) << c.commentLength;
        EXPECT_EQ(contentsOf(*data), "member");
    }
}

TEST(ZipFileSystem, EndRecordBeyondTheSearchRangeIsNotFound) {
    testsupport::TempDir dir;
    // The last window may start up to 1002 bytes before the range; farther is never read.
    std::string bytes = zipOf({stored("a", "a")}) + std::string(65535 + 1002 + 1, 'z');
    // The 66538 filler bytes and the 22-byte record put its signature 66560 bytes from the end.
    // The farthest window start is 65557 + 1002 = 66559, so the record begins one byte too early
    // to be seen.
    Opened zip = openBytes(dir, bytes);
    EXPECT_TRUE(zip.source->isOk());
    EXPECT_TRUE(zip.source->getEntries().empty());
}

TEST(ZipFileSystem, NearestEndSignatureWins) {
    testsupport::TempDir dir;
    // A comment holding an end signature whose directory offset points nowhere useful.
    std::string fake;
    // A full 22-byte end record: the signature, 12 zero bytes for the disk numbers, counts and
    // directory size, the directory offset, and a comment length of 0.
    put32(fake, 0x06054b50);
    fake += std::string(12, '\0');
    put32(fake, 0x7FFFFFF0);
    put16(fake, 0);
    Layout layout{{stored("a", "a")}};
    layout.archiveComment = "head" + fake + "tail";
    Opened zip = openBytes(dir, build(layout));
    // The genuine record would have listed the member, so a failed source shows that the fake one
    // was used. Its comment length of 0 does not match the "tail" after it, which does not stop it
    // from being accepted.
    EXPECT_FALSE(zip.source->isOk());
}

// The entry count is checked even when the source fails, because records read before the bad one
// stay in the list.
TEST(ZipFileSystem, DirectoryFailures) {
    testsupport::TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        size_t entries;
    };
    Member foreign = stored("second", "2");
    // One off the real central signature 0x02014b50. The record before it is sound, so the walk
    // fails only after one entry has been added.
    foreign.centralSignature = 0x02014b51;
    Layout foreignLayout{{stored("first", "1"), foreign}};

    Layout unreachable{{stored("a", "a")}};
    unreachable.overrideDirectoryOffset = true;
    unreachable.directoryOffset = 0x40000000;

    Layout atEnd{{stored("a", "a")}};
    atEnd.overrideDirectoryOffset = true;
    atEnd.directoryOffset = 0;  // the walk meets a local header: a foreign signature

    Layout noEnd{{stored("a", "a")}};
    noEnd.omitEndRecord = true;

    std::string whole = zipOf({stored("first", "1"), stored("second", "2")});
    // Cut inside the second 46-byte record: the walk ends there without failing.
    size_t secondRecord = whole.find("PK\x01\x02", whole.find("PK\x01\x02") + 4);
    // This leaves 20 bytes of the second record. With the 22-byte end record appended below, 42
    // bytes follow its start, still fewer than the 46 a record header takes.
    std::string cut = whole.substr(0, secondRecord + 20);
    // The cut file still needs an end record to be found: put one (pointing back) after it.
    std::string cutWithEnd = cut;
    {
        std::string end;
        put32(end, 0x06054b50);
        put16(end, 0);
        put16(end, 0);
        put16(end, 2);
        put16(end, 2);
        // The counts above promise two records and the directory size here is 0, yet the expected
        // result is an ok source with one entry. The walk must therefore be guided by the records
        // it meets and not by these fields.
        put32(end, 0);
        put32(end, uint32_t(whole.find("PK\x01\x02")));
        put16(end, 0);
        // The second record is cut: fewer than 46 bytes are left before the end of the file.
        cutWithEnd += end;
    }

    // The last rows fix the limit on names: 1023 bytes is the longest accepted. A longer name
    // fails the whole source instead of just leaving out that member.
    const Case cases[] = {
        {"foreign signature after a good record", build(foreignLayout), false, 1},
        {"directory offset beyond the file", build(unreachable), false, 0},
        {"directory offset at a local header", build(atEnd), false, 0},
        {"no end record", build(noEnd), true, 0},
        {"record cut short", cutWithEnd, true, 1},
        {"name of 1023 bytes", zipOf({stored(std::string(1023, 'n'), "x")}), true, 1},
        {"name of 1024 bytes", zipOf({stored(std::string(1024, 'n'), "x")}), false, 0},
        {"name of 65535 bytes", zipOf({stored(std::string(65535, 'n'), "x")}), false, 0},
    };
    for (const Case& c : cases) {
        Opened zip = openBytes(dir, c.bytes);
        EXPECT_EQ(zip.source->isOk(), c.ok) << c.what;
        EXPECT_EQ(zip.source->getEntries().size(), c.entries) << c.what;
    }
}

TEST(ZipFileSystem, ShortDirectoryRecordEndsTheWalk) {
    testsupport::TempDir dir;
    // The end record's directory offset points at the last 30 bytes: fewer than 46 come back.
    std::string bytes = zipOf({stored("a", "a")});
    std::string end;
    put32(end, 0x06054b50);
    end += std::string(12, '\0');
    // Once this record is appended the file is bytes.size() + 22 long, so the offset leaves 10
    // bytes to read, too few for a record. Unlike an offset far beyond the file, this ends the
    // walk without an error.
    put32(end, uint32_t(bytes.size() + 22 - 10));
    put16(end, 0);
    Opened zip = openBytes(dir, bytes + end);
    EXPECT_TRUE(zip.source->isOk());
    EXPECT_TRUE(zip.source->getEntries().empty());
}

TEST(ZipFileSystem, ExtraFieldsAndCommentsAreSteppedOver) {
    testsupport::TempDir dir;
    Member a = deflated("a.txt", "alpha");
    // One well-formed block: a two-byte id, the length 5 in little-endian order, and five data
    // bytes. The explicit 9 is needed because the literal contains a zero byte, where a plain
    // conversion would stop.
    a.extra = std::string("\x55\x54\x05\x00\x01\x02\x03\x04\x05", 9);
    a.comment = "the first member";
    Member b = stored("b.txt", "beta");
    // The longest comment a 16-bit length can state. The record of c.txt comes after it, so a
    // wrong step here would lose that entry.
    b.comment = std::string(65535, 'k');
    Member c = stored("c.txt", "gamma");
    // Not a valid chain of blocks: read as one, "ee" would give a length of 0x6565, or 25957, in a
    // field of 1000 bytes. The member is served only if the field is skipped as a whole.
    c.extra = std::string(1000, 'e');
    Opened zip = openBytes(dir, zipOf({a, b, c}));
    ASSERT_TRUE(zip.source->isOk());
    EXPECT_EQ(namesOf(*zip.source), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    // The first element spells out std::pair so that the type of the braced list can be deduced;
    // the other two then convert to it.
    for (auto [name, text] : {std::pair{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c.txt", "gamma"}}) {
        std::unique_ptr<FileData> data(zip.source->getFile(name));
        ASSERT_TRUE(data) << name;
        EXPECT_EQ(contentsOf(*data), text);
    }
}

// One archive member and whether getFile should serve it; the text in what names the case when a
// check fails.
struct MemberCase {
    const char* what;
    Member member;
    bool served;
};

// Changes the sizes the archive declares and leaves the payload alone, so the two can disagree.
// The member is taken by value, so the caller's copy is untouched.
Member withSizes(Member member, uint32_t compressed, uint32_t uncompressed) {
    member.overrideSizes = true;
    member.compressedSize = compressed;
    member.uncompressedSize = uncompressed;
    return member;
}

// Every member is called "m" and goes alone into its own archive, so that one lookup in
// MemberReads decides each case.
std::vector<MemberCase> memberCases() {
    std::string text = sampleText(5000);
    // Needed only for its length: the size cases below declare exactly this many compressed bytes
    // or vary it, so it must equal what deflated() writes for the same text.
    std::string packed = rawDeflate(text);
    std::vector<MemberCase> cases;
    Member wrongCrc = deflated("m", text);
    wrongCrc.overrideCrc = true;
    wrongCrc.crc = 0xDEADBEEF;
    cases.push_back({"wrong CRC-32 is served all the same", wrongCrc, true});

    Member descriptor = deflated("m", text);
    // The sizes have to come from the central record; a reader that trusted the local header would
    // see an empty member.
    descriptor.zeroLocalSizes = true;
    cases.push_back({"zero sizes in the local header", descriptor, true});

    // The data starts after the local header's own name and extra field, so the central record's
    // extra length must not be used to find it. With length 4 the deflated member has equal
    // lengths but different bytes; 65535 is the most the field can hold.
    for (size_t length : {0, 4, 2000, 65535}) {
        Member longerLocal = deflated("m", text);
        longerLocal.extra = "abcd";
        longerLocal.separateLocalExtra = true;
        longerLocal.localExtra = std::string(length, 'L');
        cases.push_back({"local extra field unlike the central one", longerLocal, true});
        Member storedLocal = stored("m", text);
        storedLocal.separateLocalExtra = true;
        storedLocal.localExtra = std::string(length, 'L');
        cases.push_back({"stored, local extra field unlike the central one", storedLocal, true});
    }

    // The payload is plain stored text, so it is the method number alone that gets these two
    // members refused.
    Member method12 = stored("m", text);
    method12.method = 12;
    cases.push_back({"method 12", method12, false});
    Member method9 = stored("m", text);
    method9.method = 9;
    cases.push_back({"method 9", method9, false});

    Member badLocal = stored("m", text);
    badLocal.localSignature = 0x04034b51;
    cases.push_back({"wrong local signature", badLocal, false});

    // A stored member's two sizes must be equal, and it is refused whichever of them is larger.
    cases.push_back({"stored sizes differ", withSizes(stored("m", text), 4000, 5000), false});
    cases.push_back({"stored compressed larger", withSizes(stored("m", text), 5000, 4000), false});
    // 0x70000000 is below the limit of 2^31 - 2, so this one is refused for reaching past the end
    // of the file. The next row declares 2^31 - 1, one above the limit.
    cases.push_back({"stored beyond the file", withSizes(stored("m", text), 0x70000000, 0x70000000), false});
    cases.push_back({"above 2^31 - 2", withSizes(stored("m", text), 0x7FFFFFFF, 0x7FFFFFFF), false});
    cases.push_back({"zip64 marker sizes", withSizes(deflated("m", text), 0xFFFFFFFF, 0xFFFFFFFF), false});
    // Deflate expands at most about 1032 to 1, so the packed form of 5000 bytes of text can never
    // yield the 1 GiB declared here.
    cases.push_back({"gigabytes from a few deflated bytes",
                     withSizes(deflated("m", text), uint32_t(packed.size()), 0x40000000), false});
    cases.push_back({"deflate ratio just allowed",
                     withSizes(deflated("m", text), uint32_t(packed.size()), uint32_t(text.size())), true});
    cases.push_back({"deflated compressed size beyond the file",
                     withSizes(deflated("m", text), 0x01000000, uint32_t(text.size())), false});
    // The stream yields 5000 bytes, one more than declared, and the member is refused rather than
    // cut to 4999. In the next row the input stops 10 bytes early, before the stream reaches its
    // end.
    cases.push_back({"uncompressed size too small", withSizes(deflated("m", text), uint32_t(packed.size()), 4999), false});
    cases.push_back({"compressed size too small", withSizes(deflated("m", text), uint32_t(packed.size() - 10), 5000), false});

    Member garbage = deflated("m", text);
    garbage.usePayloadOverride = true;
    // The low three bits of the first byte, all ones, announce a final block of the reserved type
    // 3, so inflating fails at once.
    garbage.payloadOverride = std::string(300, '\xFF');
    cases.push_back({"bad deflate data", garbage, false});

    Member emptyDeflate = deflated("m", "");
    cases.push_back({"empty deflated member", emptyDeflate, true});
    // Differs from the empty member above, whose deflate stream is complete: here there are no
    // compressed bytes at all but 100 bytes are promised.
    Member nothingButClaims = deflated("m", text);
    nothingButClaims.usePayloadOverride = true;
    nothingButClaims.payloadOverride = "";
    cases.push_back({"deflated member with no data", withSizes(nothingButClaims, 0, 100), false});
    return cases;
}

TEST(ZipFileSystem, MemberReads) {
    testsupport::TempDir dir;
    for (const MemberCase& c : memberCases()) {
        Opened zip = openBytes(dir, zipOf({c.member}));
        // Each of these archives has a sound directory, so the source is ok even when its member
        // is refused. The faults show only once getFile reads the member.
        ASSERT_TRUE(zip.source->isOk()) << c.what;
        std::unique_ptr<FileData> data(zip.source->getFile("m"));
        EXPECT_EQ(data != nullptr, c.served) << c.what;
        // Where sizes were overridden, the declared length need not match the text, so only being
        // served or not is checked. The member with the wrong CRC-32 is compared in full.
        if (data && !c.member.overrideSizes) {
            EXPECT_EQ(contentsOf(*data), c.member.data) << c.what;
        }
    }
}

// Points the only central record's local header offset somewhere else.
std::string withLocalOffset(std::string bytes, uint32_t offset) {
    // The archive must have no comment, so that its last 22 bytes are the end record. The
    // directory offset is at byte 16 of that record, which is 6 bytes before the end of the file.
    uint32_t directory = readU32le(reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size() - 6);
    std::string field;
    put32(field, offset);
    // The local header offset is the last field of the 46-byte central record, at bytes 42 to 45.
    // Replacing four bytes with four keeps every other offset valid.
    bytes.replace(directory + 42, 4, field);
    return bytes;
}

TEST(ZipFileSystem, LocalHeaderMustBeThereInFull) {
    testsupport::TempDir dir;
    std::string bytes = zipOf({stored("m", "data")});
    struct Case {
        const char* what;
        uint32_t offset;
        bool served;
    };
    // With 10 bytes left, a 30-byte local header cannot be read. The central record is 46 bytes
    // plus the one-byte name, so size - 22 - 47 is its start, where a whole header can be read but
    // the signature is wrong.
    const Case cases[] = {
        {"at its place", 0, true},
        {"short: 10 bytes before the end", uint32_t(bytes.size() - 10), false},
        {"beyond the file", 0x0FFFFFF8, false},
        {"at the central record", uint32_t(bytes.size() - 22 - 47), false},
        {"one byte late", 1, false},
    };
    for (const Case& c : cases) {
        Opened zip = openBytes(dir, withLocalOffset(bytes, c.offset));
        ASSERT_TRUE(zip.source->isOk()) << c.what;
        std::unique_ptr<FileData> data(zip.source->getFile("m"));
        EXPECT_EQ(data != nullptr, c.served) << c.what;
    }
}

// Sets the file's modification time an hour later than it is.
bool touchLater(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    // The access time is kept and only the modification time moves. A full hour makes the change
    // visible however coarse the file system's clock is; two quick writes could otherwise carry
    // the same time.
    struct timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec += 3600;
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// The source keeps the archive it opened: a member read serves that file's bytes whatever the
// path names now, and nothing once the file itself has changed (its size or modification
// time). Member a is read before the change, member b after it, from the file.
TEST(ZipFileSystem, SourceServesTheArchiveItOpened) {
    testsupport::TempDir dir;
    const std::string path = dir.file("test.zip");
    const std::string other = dir.file("other.zip");
    const std::string original = zipOf({stored("a", "one"), stored("b", "bee")});
    // Same names and same data lengths as the original, so the archive has the same number of
    // bytes and only its modification time can give the change away.
    const std::string sameSize = zipOf({stored("a", "two"), stored("b", "BEE")});
    const std::string longer = zipOf({stored("a", "three"), stored("b", "beetle")});
    struct Case {
        const char* what;
        std::function<bool()> change;
        const char* b; // null: not served
    };
    // A rename or removal only changes what the path names, and the opened file lives on under its
    // descriptor. Rewriting or touching acts on the opened file itself, after which nothing more
    // is served, even if the bytes are unchanged, as in the last row.
    const Case cases[] = {
        {"left alone", [] { return true; }, "bee"},
        {"replaced by a rename",
         [&] { return testsupport::writeFile(other, sameSize) && std::rename(other.c_str(), path.c_str()) == 0; },
         "bee"},
        {"removed", [&] { return std::remove(path.c_str()) == 0; }, "bee"},
        {"rewritten in place, longer", [&] { return testsupport::writeFile(path, longer); }, nullptr},
        {"rewritten in place, same size, later",
         [&] { return testsupport::writeFile(path, sameSize) && touchLater(path); }, nullptr},
        {"touched", [&] { return touchLater(path); }, nullptr},
    };
    for (const Case& c : cases) {
        // Puts the original back first, because the case before may have replaced, changed or
        // removed the file at this path.
        ASSERT_TRUE(testsupport::writeFile(path, original)) << c.what;
        Opened zip = openZip(path);
        ASSERT_TRUE(zip.source->isOk()) << c.what;
        // Shows that the source worked before the change, so a null for b can only come from the
        // change.
        std::unique_ptr<FileData> a(zip.source->getFile("a"));
        ASSERT_TRUE(a) << c.what;
        EXPECT_EQ(contentsOf(*a), "one") << c.what;
        ASSERT_TRUE(c.change()) << c.what;
        std::unique_ptr<FileData> b(zip.source->getFile("b"));
        EXPECT_EQ(b != nullptr, c.b != nullptr) << c.what;
        if (b && c.b) {
            EXPECT_EQ(contentsOf(*b), c.b) << c.what;
        }
    }
}

// A program that closed its standard input and later puts another file there (dup2 onto 0,
// as daemons and shells do) must not change what a source serves: the kept archive never
// sits on 0, 1 or 2. The other archive has the same size and time, so only its descriptor
// could tell them apart.
[[noreturn]] void readAfterAnotherFileTakesStandardInput(const std::string& path, const std::string& other) {
    ::close(0);
    // POSIX gives a new descriptor the lowest free number, so with 0 closed the archive would land
    // there unless the source moves it higher.
    ZipFileSystem zip(path);
    // Each step that fails sets its own bit, so the exit code tells them apart: 1 for the open, 2
    // for the replacement, 4 for a member not served, 8 for the wrong bytes.
    int failed = zip.isOk() ? 0 : 1;
    // If 0 is still free, this open takes it and dup2 of 0 onto itself changes nothing. If not,
    // dup2 closes whatever is on 0 and puts the other archive there.
    const int replacement = ::open(other.c_str(), O_RDONLY);
    if (replacement < 0 || ::dup2(replacement, 0) != 0) failed |= 2;
    std::unique_ptr<FileData> a(zip.getFile("a"));
    if (!a) failed |= 4;
    else if (contentsOf(*a) != "one") failed |= 8;
    // Leaves at once without running destructors or exit handlers, so the child process ends with
    // exactly this code.
    std::_Exit(failed);
}

TEST(ZipFileSystem, KeptArchiveIsNotAStandardDescriptor) {
    testsupport::TempDir dir;
    const std::string path = dir.file("test.zip");
    const std::string other = dir.file("other.zip");
    ASSERT_TRUE(testsupport::writeFile(path, zipOf({stored("a", "one")})));
    ASSERT_TRUE(testsupport::writeFile(other, zipOf({stored("a", "two")})));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Copies the first archive's times to the other one, so that a check of size and modification
    // time could not notice a swap.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
    // Runs in a child process, so closing and replacing standard input does not affect the other
    // tests.
    EXPECT_EXIT(readAfterAnotherFileTakesStandardInput(path, other), testing::ExitedWithCode(0), "");
}

// Each source holds one descriptor while it lives (none when its archive did not open), and it
// is not handed to programs the process starts.
TEST(ZipFileSystem, OneDescriptorPerSource) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("test.zip"), zipOf({stored("a", "one")})));
    // Walking /proc/self/fd needs a descriptor of its own, which is counted too. It is there in
    // every call, so differences between two counts are still exact.
    auto openDescriptors = [] {
        size_t count = 0;
        for (const auto& item : std::filesystem::directory_iterator("/proc/self/fd")) {
            (void)item;
            ++count;
        }
        return count;
    };
    const size_t before = openDescriptors();
    {
        std::vector<Opened> sources;
        for (int i = 0; i < 5; ++i) sources.push_back(openZip(dir.file("test.zip")));
        sources.push_back(openZip(dir.file("absent.zip")));
        // Five and not six: the source for the absent file holds none.
        EXPECT_EQ(openDescriptors(), before + 5);
        // Each result is destroyed at once. The count after it must be unchanged, so reading a
        // member may not leave a descriptor open.
        for (Opened& source : sources) std::unique_ptr<FileData>(source.source->getFile("a"));
        EXPECT_EQ(openDescriptors(), before + 5);
        for (int fd = 0; fd < 1024; ++fd) {
            const int flags = ::fcntl(fd, F_GETFD);
            char target[256] = {};
            const std::string link = "/proc/self/fd/" + std::to_string(fd);
            // readlink does not end the text with a zero, so the string is built from the returned
            // length. Numbers that are not open give a negative result and are passed over.
            const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
            if (flags >= 0 && length > 0 && std::string(target, size_t(length)) == dir.file("test.zip")) {
                EXPECT_NE(flags & FD_CLOEXEC, 0) << fd;
            }
        }
    }
    // The vector has been destroyed by now, so every source must have closed its archive.
    EXPECT_EQ(openDescriptors(), before);
}

TEST(ZipFileSystem, ArchivePathMayUseBackslashes) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("test.zip"), zipOf({stored("a", "one")})));
    std::string path = dir.path() + "\\test.zip";
    Opened zip = openZip(path);
    ASSERT_TRUE(zip.source->isOk());
    // The message repeats the path as it was given, backslash included, although the file is found
    // with '/' in its place.
    EXPECT_EQ(zip.printed, "Added zip source: " + path + "\n");
    EXPECT_NE(std::unique_ptr<FileData>(zip.source->getFile("A")), nullptr);
}

// The tests below check the exact size of the global fileSources, so each has to start with it
// empty and leave no source behind for others.
class ZipSource : public testsupport::FreshRegistries {};

TEST_F(ZipSource, RegisteredArchiveServesFindFile) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("pack.zip"), zipOf({deflated("Textures/Oak.bmp", "oak bytes")})));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(addZipSource(dir.file("pack.zip").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Added zip source: " + dir.file("pack.zip") + "\n");
    ASSERT_EQ(fileSources.size(), 1u);
    // The request passes through the registry to the source, which still folds the backslash and
    // the case. A name no source has comes back as null.
    std::unique_ptr<FileData> data(findFile("textures\\oak.bmp"));
    ASSERT_TRUE(data);
    EXPECT_EQ(contentsOf(*data), "oak bytes");
    EXPECT_EQ(findFile("textures/pine.bmp"), nullptr);
}

TEST_F(ZipSource, UnusableArchivesAreNotRegistered) {
    testsupport::TempDir dir;
    Member foreign = stored("a", "a");
    foreign.centralSignature = 0;
    ASSERT_TRUE(testsupport::writeFile(dir.file("bad.zip"), zipOf({foreign})));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(addZipSource(dir.file("absent.zip").c_str()));
    EXPECT_FALSE(addZipSource(dir.file("bad.zip").c_str()));
    EXPECT_FALSE(addZipSource(nullptr));
    // Only bad.zip could be opened, so only it is announced, yet it is not registered. The absent
    // file and the null path return false without printing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Added zip source: " + dir.file("bad.zip") + "\n");
    EXPECT_TRUE(fileSources.empty());
}

} // namespace
