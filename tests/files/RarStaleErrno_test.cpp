// Regression: libarchive's RAR5 reader ends the whole process ("Fatal Internal Error in
// libarchive: No memory", exit status 1) when a member name does not convert and errno happens
// to hold ENOMEM from any earlier failed allocation (found by fuzzing the RAR kit: a corpus
// archive whose huge header allocation failed, then an archive with a bad name). The kit
// clears errno before libarchive reads a header, so the archive fails or lists cleanly.

#include "files/RarKit.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "support/TestPaths.h"

namespace {

// RAR5 variable-length integer: 7 bits per byte, low bits first, high bit = more follows.
void putVint(std::string& out, uint64_t value) {
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value != 0) byte |= 0x80;
        out.push_back(char(byte));
    } while (value != 0);
}

// A RAR5 header block: CRC32 of the size field and the header, the size, the header.
std::string rar5Block(const std::string& header) {
    std::string sized;
    putVint(sized, header.size());
    sized += header;
    const uint32_t crc = uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(sized.data()), uInt(sized.size())));
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(char((crc >> (8 * i)) & 0xFF));
    return out + sized;
}

// One stored member whose name is not UTF-8.
std::string rar5WithUnconvertibleName() {
    std::string out("Rar!\x1A\x07\x01\x00", 8);
    std::string main;
    putVint(main, 1); // main archive header
    putVint(main, 0); // header flags
    putVint(main, 0); // archive flags
    out += rar5Block(main);

    const std::string data = "payload";
    const std::string name("bad\xFF\xFEname.txt", 13);
    std::string file;
    putVint(file, 2);           // file header
    putVint(file, 0x2);         // header flags: a data area follows
    putVint(file, data.size()); // data size
    putVint(file, 0);           // file flags: no time, no CRC
    putVint(file, data.size()); // unpacked size
    putVint(file, 0644);        // attributes
    putVint(file, 0);           // compression: version 0, stored
    putVint(file, 1);           // host OS: Unix
    putVint(file, name.size());
    file += name;
    out += rar5Block(file) + data;

    std::string end;
    putVint(end, 5); // end of archive
    putVint(end, 0);
    putVint(end, 0);
    return out + rar5Block(end);
}

TEST(RarStaleErrno, StaleOutOfMemoryErrnoDoesNotEndTheProcess) {
    testsupport::TempDir dir;
    const std::string path = dir.file("bad-name.rar");
    ASSERT_TRUE(testsupport::writeFile(path, rar5WithUnconvertibleName()));
    // The process must survive both calls whatever they answer.
    EXPECT_EXIT(
        {
            errno = ENOMEM;
            RarListItem* head = nullptr;
            const int count = listArchive(path.c_str(), &head);
            freeArchiveList(head);
            errno = ENOMEM;
            unsigned char* buffer = nullptr;
            uint32_t size = 0;
            extractFile(&buffer, &size, "bad.txt", path.c_str(), nullptr);
            std::free(buffer);
            std::exit(count >= 0 ? 42 : 43);
        },
        testing::ExitedWithCode(42), "");
}

} // namespace
