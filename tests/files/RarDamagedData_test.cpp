// Regression: the kit handed over stored members with a damaged data byte whenever libarchive
// did not check their CRC-32 itself: RAR5 members, and RAR 1.5-4.x members of an archive behind
// an executable stub. Every member's data is now checked against its stored CRC-32.

#include "files/internal/RarKit.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Rar5Fixture.h"
#include "support/RarFixture.h"
#include "support/TestPaths.h"

namespace {

// A self-extractor's layout: an executable stub, then the archive. libarchive looks for the
// marker from 64 KiB on, at 16-byte boundaries.
std::string behindStub(const std::string& archive) {
    std::string stub("MZ");
    stub.resize(0x10000 + 0x230, '\0');
    return stub + archive;
}

// The archive with one byte of the member's data changed.
std::string withDamagedData(std::string archive, const std::string& data) {
    const size_t at = archive.rfind(data);
    if (at != std::string::npos) archive[at + data.size() / 2] ^= 0x20;
    return archive;
}

std::string extracted(const std::string& path, const char* member) {
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    if (extractFile(&buffer, &size, member, path.c_str(), "") == 0) return "<failed>";
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

TEST(RarKit, DamagedStoredDataFailsWhereverTheMarkerIs) {
    const std::string first = "first member's stored bytes";
    const std::string second = "second member's stored bytes, checked as well";
    const std::string rar4 = rarfixture::archive({rarfixture::file("a.txt", first), rarfixture::file("b.txt", second)});
    const std::string rar5 = rar5fixture::archive({rar5fixture::file("a.txt", first), rar5fixture::file("b.txt", second)});
    struct Case {
        const char* what;
        std::string archive;
        std::string a;
        std::string b;
    };
    const std::string failed = "<failed>";
    const Case cases[] = {
        {"RAR4", rar4, first, second},
        {"RAR4, first damaged", withDamagedData(rar4, first), failed, second},
        {"RAR4, second damaged", withDamagedData(rar4, second), first, failed},
        {"RAR4 behind a stub", behindStub(rar4), first, second},
        {"RAR4 behind a stub, first damaged", behindStub(withDamagedData(rar4, first)), failed, second},
        {"RAR4 behind a stub, second damaged", behindStub(withDamagedData(rar4, second)), first, failed},
        {"RAR5", rar5, first, second},
        {"RAR5, first damaged", withDamagedData(rar5, first), failed, second},
        {"RAR5, second damaged", withDamagedData(rar5, second), first, failed},
        {"RAR5 behind a stub", behindStub(rar5), first, second},
        {"RAR5 behind a stub, first damaged", behindStub(withDamagedData(rar5, first)), failed, second},
        {"RAR5 behind a stub, second damaged", behindStub(withDamagedData(rar5, second)), first, failed},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file("archive.rar");
        ASSERT_TRUE(testsupport::writeFile(path, c.archive));
        EXPECT_EQ(extracted(path, "a.txt"), c.a) << c.what;
        EXPECT_EQ(extracted(path, "b.txt"), c.b) << c.what;
    }
}

TEST(RarKit, Rar5StoredCrcFieldIsTheOneChecked) {
    rar5fixture::Member wrongCrc = rar5fixture::file("wrong.txt", "bytes whose stored CRC is wrong");
    wrongCrc.crc = rarfixture::crc32Of(wrongCrc.data) ^ 1;
    // Without the CRC-32 field there is nothing to check against: the data is served.
    rar5fixture::Member noCrc = rar5fixture::file("nocrc.txt", "bytes without a CRC-32");
    noCrc.withCrc = false;
    testsupport::TempDir dir;
    const std::string path = dir.file("archive.rar");
    ASSERT_TRUE(testsupport::writeFile(path, rar5fixture::archive({wrongCrc, noCrc})));
    EXPECT_EQ(extracted(path, "wrong.txt"), "<failed>");
    EXPECT_EQ(extracted(path, "nocrc.txt"), noCrc.data);
}

} // namespace
