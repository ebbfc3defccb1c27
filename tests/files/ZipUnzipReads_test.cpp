// Archives that unzip reads although their offsets leave out what stands before them (a
// self-extractor's stub, any prefix), or that need ZIP64 records (more than 65,535 members,
// offsets past 4 GiB, 64-bit member fields): made by zip, Python's zipfile and byte by byte, read
// with 0, 1 and 30,000 bytes before them and compared with what unzip extracts and lists.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/AsciiCase.h"
#include "files/FileData.h"
#include "files/ZipFileSystem.h"
#include "files/internal/ArchiveFile.h"
#include "files/internal/ZipMember.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"
#include "support/ZipSourceReads.h"

namespace {

using zipsource::openQuietly;
using zipsource::contentsOf;

using namespace zipfixture;

constexpr size_t kManyMembers = 70001;
constexpr uint64_t kFourGiB = uint64_t(1) << 32;

// What a command writes on its standard output (its standard error is dropped: unzip warns of
// the bytes before a prefixed archive).
std::string outputOf(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return output;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    ::pclose(pipe);
    return output;
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// A self-extractor's stub stand-in: bytes that hold no 'P', so no ZIP signature.
std::string stub(size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 99;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = char((state >> 16) % 0x50);
    }
    return bytes;
}

std::string readWhole(const std::string& path) {
    std::unique_ptr<FileData> data(new FileData(path.c_str()));
    return data->isOk() ? contentsOf(*data) : std::string();
}

// One archive per maker, each made once for the whole test: without ZIP64, ZIP64 end records
// from zip streaming and from Python's zipfile (70,001 members), ZIP64 member records from
// zip -fz and byte by byte.
struct Made {
    std::string what;
    std::string bytes;
};

std::vector<Made> makeArchives(const testsupport::TempDir& dir) {
    std::vector<Made> made;
    const std::string src = dir.path() + "/src";
    std::filesystem::create_directories(src + "/Textures");
    testsupport::writeFile(src + "/Readme.txt", sampleText(3000));
    testsupport::writeFile(src + "/Textures/oak.bmp", sampleText(200000, 3));
    testsupport::writeFile(src + "/Textures/stored.bin", stub(5000));
    const std::string cd = "cd '" + src + "' && ";
    EXPECT_TRUE(run(cd + "zip -q -r ../tree.zip ."));
    EXPECT_TRUE(run(cd + "zip -q - Readme.txt Textures/oak.bmp | cat > ../piped.zip"));
    EXPECT_TRUE(run(cd + "cat Textures/oak.bmp | zip -q - - > ../stdin.zip"));
    EXPECT_TRUE(run(cd + "zip -q -fz ../fz.zip Readme.txt Textures/stored.bin"));
    const std::string script = dir.file("many.py");
    testsupport::writeFile(script,
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for i in range(int(sys.argv[2])):\n"
        "        z.writestr('m%06d.txt' % i, b'%d' % i, zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED)\n");
    EXPECT_TRUE(run("python3 '" + script + "' '" + dir.file("many-py.zip") + "' " + std::to_string(kManyMembers)));
    for (const char* name : {"tree", "piped", "stdin", "fz", "many-py"})
        made.push_back({std::string(name) + ".zip (zip or zipfile)", readWhole(dir.file(std::string(name) + ".zip"))});

    std::vector<Member> many;
    for (size_t i = 0; i < kManyMembers; ++i) many.push_back(stored("b" + std::to_string(i), std::to_string(i % 977)));
    Layout manyLayout(std::move(many));
    manyLayout.zip64End = true;
    made.push_back({"70,001 members, bytes", build(manyLayout)});

    Member storedZip64 = stored("zip64/stored.txt", sampleText(7000));
    storedZip64.zip64 = true;
    Member deflatedZip64 = deflated("zip64/deflated.txt", sampleText(9000, 5));
    deflatedZip64.zip64 = true;
    Layout records({stored("plain.txt", "plain"), storedZip64, deflatedZip64});
    records.zip64End = true;
    made.push_back({"ZIP64 member records, bytes", build(records)});
    return made;
}

struct Listing {
    std::string names;    // one per line, lowered, in directory order
    std::string contents; // every member, in directory order
};

Listing ours(const std::string& path, bool& ok) {
    Listing listing;
    std::unique_ptr<ZipFileSystem> zip = openQuietly(path);
    ok = zip->isOk() && zip->hasDirectory() && !zip->getEntries().empty();
    for (const ZipEntry& entry : zip->getEntries()) {
        // Folders are listed by unzip -Z1 and extract to nothing.
        listing.names += entry.name + "\n";
        std::unique_ptr<FileData> data(zip->getFile(entry.name));
        if (!data) {
            ok = false;
            ADD_FAILURE() << path << ": " << entry.name << " not served";
            continue;
        }
        listing.contents += contentsOf(*data);
    }
    return listing;
}

Listing unzips(const std::string& path) {
    return {lowerAscii(outputOf("unzip -Z1 '" + path + "'")), outputOf("unzip -p '" + path + "'")};
}

TEST(ZipUnzipReads, PrefixedAndZip64ArchivesServeWhatUnzipExtracts) {
    testsupport::TempDir dir;
    const std::vector<Made> archives = makeArchives(dir);
    for (const Made& archive : archives) {
        ASSERT_FALSE(archive.bytes.empty()) << archive.what;
        for (size_t prefix : {0, 1, 30000}) {
            const std::string path = dir.file("prefixed.zip");
            ASSERT_TRUE(testsupport::writeFile(path, stub(prefix) + archive.bytes));
            const std::string what = archive.what + ", " + std::to_string(prefix) + " bytes before it";
            bool ok = false;
            const Listing mine = ours(path, ok);
            const Listing reference = unzips(path);
            EXPECT_TRUE(ok) << what;
            EXPECT_FALSE(reference.names.empty()) << what;
            EXPECT_TRUE(mine.names == reference.names) << what;
            EXPECT_TRUE(mine.contents == reference.contents) << what;
        }
    }
}

// A sparse file: the archive starts 4 GiB and a few bytes into it, after a hole.
bool writeSparse(const std::string& path, const std::string& prefix, uint64_t hole, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::pwrite(fd, prefix.data(), prefix.size(), 0) == ssize_t(prefix.size()) &&
                         ::pwrite(fd, bytes.data(), bytes.size(), off_t(prefix.size() + hole)) == ssize_t(bytes.size());
    return ::close(fd) == 0 && written;
}

TEST(ZipUnzipReads, OffsetsPast4GiB) {
    testsupport::TempDir dir;
    Layout layout({stored("Far/Stored.txt", sampleText(3000)), deflated("far/deflated.txt", sampleText(20000, 9))});
    layout.countedGap = kFourGiB + 1234;
    const std::string bytes = build(layout);
    for (size_t prefix : {0, 1, 30000}) {
        const std::string path = dir.file("far.zip");
        ASSERT_TRUE(writeSparse(path, stub(prefix), layout.countedGap, bytes));
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        if (uint64_t(info.st_blocks) * 512 > (64u << 20)) GTEST_SKIP() << "the file system writes holes out";
        bool ok = false;
        const Listing mine = ours(path, ok);
        EXPECT_TRUE(ok) << prefix;
        EXPECT_EQ(mine.names, "far/stored.txt\nfar/deflated.txt\n") << prefix;
        EXPECT_TRUE(mine.contents == sampleText(3000) + sampleText(20000, 9)) << prefix;
        EXPECT_TRUE(mine.contents == unzips(path).contents) << prefix;
    }
}

// One member with a ZIP64 record: its sizes and offset come from the extra block, and a member
// above 2 GiB - 2 bytes is refused whatever the low 32 bits of its size say.
TEST(ZipUnzipReads, Zip64MemberFieldsAndTheMemberLimit) {
    testsupport::TempDir dir;
    const std::string text = "hello";
    struct Case {
        const char* what;
        Member member;
        uint64_t listedSize;
        bool served;
    };
    auto zip64 = [&](Member member, uint64_t compressed, uint64_t uncompressed) {
        member.zip64 = true;
        member.overrideSizes64 = compressed != 0;
        member.compressedSize64 = compressed;
        member.uncompressedSize64 = uncompressed;
        return member;
    };
    Member noBlock = stored("m", text);
    noBlock.overrideSizes = true;
    noBlock.compressedSize = noBlock.uncompressedSize = kMarker;
    Member otherBlock = noBlock;
    otherBlock.extra = std::string("\x55\x54\x05\x00\x01\x02\x03\x04\x05", 9);
    Member shortBlock = noBlock;
    shortBlock.extra = zip64Block({5});
    const Case cases[] = {
        {"stored", zip64(stored("m", text), 0, 0), 5, true},
        {"deflated", zip64(deflated("m", sampleText(4000)), 0, 0), 4000, true},
        {"2^32 + 5 bytes", zip64(stored("m", text), kFourGiB + 5, kFourGiB + 5), kFourGiB + 5, false},
        {"2^31 - 1 bytes", zip64(stored("m", text), 0x7FFFFFFF, 0x7FFFFFFF), 0x7FFFFFFF, false},
        {"marker sizes without a ZIP64 block", noBlock, kMarker, false},
        {"marker sizes with another block only", otherBlock, kMarker, false},
        // The block holds the uncompressed size only: the compressed one keeps the marker.
        {"block shorter than its markers", shortBlock, 5, false},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("m.zip");
        ASSERT_TRUE(testsupport::writeFile(path, zipOf({c.member})));
        std::unique_ptr<ZipFileSystem> zip = openQuietly(path);
        ASSERT_TRUE(zip->isOk()) << c.what;
        ASSERT_EQ(zip->getEntries().size(), 1u) << c.what;
        EXPECT_EQ(zip->getEntries().front().uncompressedSize, c.listedSize) << c.what;
        std::unique_ptr<FileData> data(zip->getFile("m"));
        EXPECT_EQ(data != nullptr, c.served) << c.what;
        if (data) {
            EXPECT_EQ(contentsOf(*data), c.member.data) << c.what;
        }
    }
}

// Without data before them and without ZIP64 records, archives read as the stored offsets say:
// a wrong directory size in the end record is not looked at, a shifted directory whose first
// member's local header is not where the shift puts it is not taken, and an archive whose
// offsets were adjusted for its stub (zip -A) needs no shift.
TEST(ZipUnzipReads, StoredOffsetsHoldWheneverTheyFindTheDirectory) {
    testsupport::TempDir dir;
    const std::string archive = zipOf({stored("a.txt", "alpha"), deflated("b.txt", sampleText(3000))});
    const size_t end = archive.size() - 22;
    auto withDirectorySize = [&](uint32_t size) {
        std::string bytes = archive;
        std::string field;
        put32(field, size);
        bytes.replace(end + 12, 4, field);
        return bytes;
    };
    // The directory offset says 0, where a local header stands; its size points at the true
    // directory, whose first member would then be looked for at the directory itself.
    Layout atLocal({stored("a.txt", "alpha")});
    atLocal.overrideDirectoryOffset = true;
    atLocal.directoryOffset = 0;
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        size_t entries;
    };
    const Case cases[] = {
        {"as written", archive, true, 2},
        {"directory size 0", withDirectorySize(0), true, 2},
        {"directory size too small", withDirectorySize(50), true, 2},
        {"directory size too large", withDirectorySize(100000), true, 2},
        {"shift that misses the local header", build(atLocal), false, 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("a.zip");
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        std::unique_ptr<ZipFileSystem> zip = openQuietly(path);
        EXPECT_EQ(zip->isOk(), c.ok) << c.what;
        EXPECT_EQ(zip->getEntries().size(), c.entries) << c.what;
        if (c.ok) {
            std::unique_ptr<FileData> data(zip->getFile("a.txt"));
            ASSERT_TRUE(data) << c.what;
            EXPECT_EQ(contentsOf(*data), "alpha") << c.what;
        }
    }

    // zip -A rewrites the offsets to count the stub: then the stored offsets are right.
    const std::string sfx = dir.file("sfx.zip");
    ASSERT_TRUE(testsupport::writeFile(sfx, stub(30000) + archive));
    ASSERT_TRUE(run("zip -q -A '" + sfx + "'"));
    const std::string adjusted = readWhole(sfx);
    ASSERT_EQ(adjusted.size(), 30000 + archive.size());
    ASSERT_NE(adjusted.substr(30000), archive); // the offsets did change
    bool ok = false;
    EXPECT_EQ(ours(sfx, ok).contents, "alpha" + sampleText(3000));
    EXPECT_TRUE(ok);
}

// Files without an end record are sources that serve nothing, and say they have no directory.
TEST(ZipUnzipReads, FilesWithoutADirectory) {
    testsupport::TempDir dir;
    const std::string archive = zipOf({stored("a.txt", "alpha")});
    struct Case {
        const char* what;
        std::string bytes;
        bool directory;
    };
    const Case cases[] = {
        {"empty file", "", false},
        {"PNG signature and text", std::string("\x89PNG\r\n\x1a\n", 8) + sampleText(5000), false},
        {"archive cut before its end record", archive.substr(0, archive.size() - 10), false},
        {"archive of no members", zipOf({}), true},
        {"archive of no members after a stub", stub(1000) + zipOf({}), true},
        {"archive", archive, true},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("a.zip");
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        std::unique_ptr<ZipFileSystem> zip = openQuietly(path);
        EXPECT_TRUE(zip->isOk()) << c.what;
        EXPECT_EQ(zip->hasDirectory(), c.directory) << c.what;
        EXPECT_EQ(zip->getEntries().size(), c.what == std::string("archive") ? 1u : 0u) << c.what;
    }
}

// Members read through the source's window: in directory order, backwards and scattered, with
// sizes around the window's and the small-member limit, every member is whole; read in order,
// small members cost one file read per window, not one each.
TEST(ZipUnzipReads, ReadAheadWindowServesEveryMemberWhole) {
    testsupport::TempDir dir;
    std::vector<Member> members;
    std::vector<size_t> sizes;
    for (size_t i = 0; i < 2000; ++i) sizes.push_back(16 + (i * 7919) % 300);
    for (size_t size : {65536 - 100, 65536 - 30 - 8, 65536, 65537, 200000, 3}) sizes.push_back(size);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = "m" + std::to_string(i);
        const std::string data = sampleText(sizes[i], unsigned(i + 1));
        members.push_back(i % 3 == 0 ? deflated(name, data) : stored(name, data));
    }
    const std::string path = dir.file("window.zip");
    ASSERT_TRUE(testsupport::writeFile(path, zipOf(members)));
    std::unique_ptr<ZipFileSystem> zip = openQuietly(path);
    ASSERT_EQ(zip->getEntries().size(), members.size());
    std::vector<const ZipEntry*> entries;
    for (const ZipEntry& entry : zip->getEntries()) entries.push_back(&entry);

    std::vector<size_t> forward, backward, scattered;
    for (size_t i = 0; i < entries.size(); ++i) {
        forward.push_back(i);
        backward.push_back(entries.size() - 1 - i);
        scattered.push_back((i * 1237) % entries.size());
    }
    ArchiveFile file(path);
    for (const std::vector<size_t>* order : {&forward, &backward, &scattered}) {
        ZipMemberReader reader(file);
        for (size_t i : *order) {
            std::unique_ptr<FileData> data(reader.read(*entries[i]));
            ASSERT_TRUE(data) << i;
            EXPECT_TRUE(contentsOf(*data) == members[i].data) << i;
            EXPECT_EQ(data->getCurrentPtr()[data->getLength()], 0) << i;
        }
        // The 2000 small members span about 600 KB: in order, some ten windows of 64 KiB.
        if (order == &forward) {
            EXPECT_LT(reader.fileReads(), 40u);
        }
        if (order == &backward) {
            EXPECT_GE(reader.fileReads(), entries.size());
        }
    }
}

} // namespace
