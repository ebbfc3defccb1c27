/*
 * Checks the RAR kit's listArchive, freeArchiveList and extractFile against small archives that
 * are built in memory and written to a temporary folder. writeArchive puts the bytes on disk,
 * listOf copies a listing out and frees it, and extracted turns one extraction into a string, so
 * tests can compare plain values. The listing is a linked list that the caller frees, and an
 * extracted buffer is released with free. The kit is given a path and not an open handle, so the
 * archive must still exist at each call.
 */
#include "files/internal/RarKit.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RarFixture.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"

namespace {

using namespace rarfixture;

// EXPECT and not ASSERT, because a googletest ASSERT needs a function that returns void.
std::string writeArchive(const testsupport::TempDir& dir, const std::string& bytes,
                         const std::string& name = "test.rar") {
    std::string path = dir.file(name);
    EXPECT_TRUE(testsupport::writeFile(path, bytes));
    return path;
}

struct Listed {
    std::string name;
    uint32_t unpackedSize;
};

// Copies what the tests compare and frees the nodes before returning, so the result stays valid
// without the list. The count goes out through an optional pointer, for tests that check the
// return value themselves.
std::vector<Listed> listOf(const std::string& path, int* count = nullptr) {
    RarListItem* head = nullptr;
    int listed = listArchive(path.c_str(), &head);
    if (count) *count = listed;
    std::vector<Listed> items;
    for (RarListItem* item = head; item; item = item->next) {
        EXPECT_EQ(item->nameSize, std::strlen(item->name));
        items.push_back({item->name, item->unpackedSize});
    }
    EXPECT_EQ(int(items.size()), listed);
    freeArchiveList(head);
    return items;
}

// The extracted bytes, or "<failed>" (checking the failure leaves a null buffer and size 0).
std::string extracted(const std::string& path, const std::string& member) {
    unsigned char* buffer = reinterpret_cast<unsigned char*>(&buffer);  // must be overwritten
    uint32_t size = 12345;
    if (extractFile(&buffer, &size, member.c_str(), path.c_str(), "") == 0) {
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(size, 0u);
        return "<failed>";
    }
    EXPECT_NE(buffer, nullptr);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    // One zero byte lies just past the reported size, and size does not count it.
    EXPECT_EQ(buffer[size], 0);
    std::free(buffer);
    return bytes;
}

TEST(RarKit, ListsEveryMemberInArchiveOrder) {
    testsupport::TempDir dir;
    std::string path = writeArchive(dir, archive({file("textures/oak.bmp", "oak bytes"), directory("textures"),
                                                  file("readme.txt", ""), file("b/c/d.dat", std::string(3000, 'd'))}));
    int count = 0;
    std::vector<Listed> items = listOf(path, &count);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].name, "textures/oak.bmp");
    EXPECT_EQ(items[0].unpackedSize, 9u);
    EXPECT_EQ(items[1].name, "textures");
    EXPECT_EQ(items[2].name, "readme.txt");
    EXPECT_EQ(items[2].unpackedSize, 0u);
    EXPECT_EQ(items[3].name, "b/c/d.dat");
    EXPECT_EQ(items[3].unpackedSize, 3000u);
}

TEST(RarKit, ListItemsCarryTheStoredHeaderFields) {
    testsupport::TempDir dir;
    Member member = file("a.txt", "some bytes");
    // Only these two fields are set here; the time, version and method expected below come from
    // the fixture.
    member.hostSystem = 2;
    member.attributes = 0x20;
    std::string path = writeArchive(dir, archive({member}));
    RarListItem* head = nullptr;
    ASSERT_EQ(listArchive(path.c_str(), &head), 1);
    EXPECT_EQ(head->packedSize, 10u);
    EXPECT_EQ(head->unpackedSize, 10u);
    EXPECT_EQ(head->hostSystem, 2);
    EXPECT_EQ(head->fileCrc, crc32Of("some bytes"));
    EXPECT_EQ(head->fileTime, 0x5A8C6B21u);
    EXPECT_EQ(head->unpackVersion, 20);
    EXPECT_EQ(head->method, kMethodStore);
    EXPECT_EQ(head->attributes, 0x20u);
    EXPECT_EQ(head->next, nullptr);
    freeArchiveList(head);
}

TEST(RarKit, ListFailuresLeaveTheHeadAlone) {
    testsupport::TempDir dir;
    struct Case {
        const char* what;
        std::string path;
    };
    // Keeps the 7-byte signature, the 13-byte archive header and 10 bytes of the member's header,
    // 30 in all, so the listing meets a header it cannot complete.
    std::string truncatedHeader = archive({file("a.txt", "abc")}).substr(0, 7 + 13 + 10);
    const Case cases[] = {
        {"missing", dir.file("absent.rar")},
        {"folder", dir.path()},
        {"empty file", writeArchive(dir, "", "empty.rar")},
        {"text", writeArchive(dir, zipfixture::sampleText(5000), "text.rar")},
        {"zip", writeArchive(dir, zipfixture::zipOf({zipfixture::stored("a.txt", "abc")}), "zip.rar")},
        {"no member", writeArchive(dir, archive({}), "none.rar")},
        {"no member, no end block", writeArchive(dir, archive({}, 0, false), "none2.rar")},
        {"first header cut", writeArchive(dir, truncatedHeader, "cut.rar")},
    };
    // A head that starts as null looks the same whether the call left it alone or set it to null.
    // Starting from the address of a local item as well tells the two apart.
    RarListItem sentinel{};
    for (const Case& c : cases) {
        RarListItem* head = nullptr;
        EXPECT_EQ(listArchive(c.path.c_str(), &head), 0) << c.what;
        EXPECT_EQ(head, nullptr) << c.what;
        head = &sentinel;
        EXPECT_EQ(listArchive(c.path.c_str(), &head), 0) << c.what;
        EXPECT_EQ(head, &sentinel) << c.what;
    }
    RarListItem* head = nullptr;
    EXPECT_EQ(listArchive(nullptr, &head), 0);
    EXPECT_EQ(listArchive(cases[3].path.c_str(), nullptr), 0);
    freeArchiveList(nullptr);
}

TEST(RarKit, ExtractsByNameFoldingCaseAndSeparators) {
    testsupport::TempDir dir;
    std::string path = writeArchive(dir, archive({file("textures/oak.bmp", "oak bytes"), file("Other.TXT", "other"),
                                                  file("empty", "")}));
    struct Case {
        const char* request;
        const char* expected;
    };
    // Case and the kind of slash do not matter, but the whole stored path must match: a bare file
    // name, a name one letter short and a leading "./" miss. The empty member must give "", which
    // differs from the "<failed>" of a miss.
    const Case cases[] = {
        {"textures/oak.bmp", "oak bytes"}, {"Textures\\Oak.BMP", "oak bytes"}, {"TEXTURES/OAK.BMP", "oak bytes"},
        {"other.txt", "other"}, {"OTHER.TXT", "other"}, {"empty", ""},
        {"oak.bmp", "<failed>"}, {"textures/oak.bm", "<failed>"}, {"./textures/oak.bmp", "<failed>"},
        {"", "<failed>"},
    };
    for (const Case& c : cases) EXPECT_EQ(extracted(path, c.request), c.expected) << c.request;
}

TEST(RarKit, ExtractionFailures) {
    testsupport::TempDir dir;
    Member badCrc = file("crc.txt", "checked bytes");
    badCrc.badCrc = true;
    Member encrypted = file("secret.txt", "not really encrypted");
    encrypted.flags = kFileEncrypted;
    // The sound member stands last, so extracting it shows that the kit gets past the damaged,
    // encrypted and folder entries before it.
    std::string path = writeArchive(dir, archive({badCrc, encrypted, directory("folder"), file("good.txt", "good")}));
    EXPECT_EQ(extracted(path, "crc.txt"), "<failed>");
    EXPECT_EQ(extracted(path, "secret.txt"), "<failed>");
    EXPECT_EQ(extracted(path, "folder"), "<failed>");
    EXPECT_EQ(extracted(path, "good.txt"), "good");
    EXPECT_EQ(extracted(dir.file("absent.rar"), "good.txt"), "<failed>");

    // A member cut short by the end of the file.
    std::string whole = archive({file("long.txt", std::string(5000, 'x'))}, 0, false);
    // Without an end block the file ends in member data, so 100 of the 5000 bytes are lost and the
    // header stays whole. That is why the member is still listed but cannot be extracted.
    std::string cutPath = writeArchive(dir, whole.substr(0, whole.size() - 100), "cut.rar");
    EXPECT_EQ(listOf(cutPath).size(), 1u);
    EXPECT_EQ(extracted(cutPath, "long.txt"), "<failed>");

    // The four calls leave out, in turn, the name, the archive path, the buffer pointer and the
    // size pointer. They must return 0 and leave the buffer null.
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(extractFile(&buffer, &size, nullptr, path.c_str(), ""), 0);
    EXPECT_EQ(extractFile(&buffer, &size, "good.txt", nullptr, ""), 0);
    EXPECT_EQ(extractFile(nullptr, &size, "good.txt", path.c_str(), ""), 0);
    EXPECT_EQ(extractFile(&buffer, nullptr, "good.txt", path.c_str(), ""), 0);
    EXPECT_EQ(buffer, nullptr);
}

TEST(RarKit, LongNamesAndPaths) {
    testsupport::TempDir dir;
    // The name has 8005 characters: 3000, a slash, 5000 and ".txt". It must come back whole and
    // still work as a request.
    std::string longName = std::string(3000, 'n') + "/" + std::string(5000, 'm') + ".txt";
    std::string path = writeArchive(dir, archive({file(longName, "long"), file("short", "s")}));
    std::vector<Listed> items = listOf(path);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, longName);
    EXPECT_EQ(extracted(path, longName), "long");
    EXPECT_EQ(extracted(path, std::string(100000, 'q')), "<failed>");
    EXPECT_EQ(extracted(dir.path() + "/" + std::string(5000, 'p') + ".rar", "short"), "<failed>");
    // The archive path may use '\\' like every other path.
    EXPECT_EQ(extracted(dir.path() + "\\test.rar", "short"), "s");
}

TEST(RarKit, NonAsciiNamesComeBackAsUtf8) {
    testsupport::TempDir dir;
    // RAR 2.x+ stores names in the archive's own encoding; a UTF-8 name is kept byte for byte.
    std::string name = "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt";
    std::string path = writeArchive(dir, archive({file(name, "cyrillic")}));
    std::vector<Listed> items = listOf(path);
    ASSERT_EQ(items.size(), 1u);
    // Asks with the name the listing gave and not the one written, so a listed name must be usable
    // as a request.
    EXPECT_EQ(extracted(path, items[0].name), "cyrillic");
}

} // namespace
