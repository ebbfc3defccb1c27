// libdeflate in front of zlib for deflated members: every member of every corpus archive, sound
// or damaged, gives what zlib alone gives.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/HeapBuffer.h"
#include "files/ZipFileSystem.h"
#include "files/internal/ArchiveFile.h"
#include "files/internal/ZipInflate.h"
#include "files/internal/ZipMember.h"
#include "files/internal/ZipRecordReaders.h"
#include "support/DeflateBits.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"

namespace {

// Members beyond this are compared whole but not damaged, to keep the sweep short.
constexpr uint32_t kDamagedMemberLimit = 1u << 20;
// Larger members are skipped altogether. The cap bounds memory, because run holds a zeroed buffer
// and a copy of it at the same moment, both sized from the header.
constexpr uint32_t kMemberLimit = 64u << 20;

// The bytes are kept on a refusal too, so two inflaters can be compared on what they leave behind
// when they fail.
struct Outcome {
    bool served = false;
    std::vector<uint8_t> bytes;
};

// Gives an inflater a fresh buffer sized from the header and returns its answer with the whole
// buffer, so outcomes of separate runs can be compared byte for byte.
Outcome run(bool (*inflater)(uint8_t*, const ZipCentralHeader&, const uint8_t*), const ZipCentralHeader& header,
            const uint8_t* input) {
    // Zeroed memory makes bytes an inflater did not write compare equal between runs. The extra
    // byte shows a write one past the stated size, and gives a member of size 0 a buffer too. The
    // size is widened before the addition so that the largest 32-bit value cannot wrap to 0.
    HeapBuffer<uint8_t> buffer(static_cast<uint8_t*>(std::calloc(size_t(header.uncompressedSize) + 1, 1)));
    Outcome outcome;
    outcome.served = inflater(buffer.get(), header, input);
    // Copies size + 1 bytes, taking in the one past the member's end: a size of 10 gives 11 bytes.
    outcome.bytes.assign(buffer.get(), buffer.get() + header.uncompressedSize + 1);
    return outcome;
}

// The combined inflater against zlib alone, and libdeflate's own answer never contradicting zlib.
void expectSameAsZlib(const ZipCentralHeader& header, const uint8_t* input, const std::string& what) {
    const Outcome reference = run(inflateZipMemberWithZlib, header, input);
    const Outcome combined = run(inflateZipMember, header, input);
    EXPECT_EQ(combined.served, reference.served) << what;
    EXPECT_TRUE(combined.bytes == reference.bytes) << what;
    // Run on its own because the combined result does not tell which library produced it.
    // Libdeflate may refuse what zlib accepts, but what it accepts zlib must accept with the same
    // bytes.
    const Outcome fast = run(inflateZipMemberWithLibdeflate, header, input);
    if (fast.served) {
        EXPECT_TRUE(reference.served) << what;
        EXPECT_TRUE(fast.bytes == reference.bytes) << what;
    } else {
        // A refusal has to leave the buffer as run allocated it, all zeros including the extra
        // byte, so no half-written output remains.
        EXPECT_TRUE(std::all_of(fast.bytes.begin(), fast.bytes.end(), [](uint8_t b) { return b == 0; })) << what;
    }
}

// The deflated member's sound reading and a few damaged ones: cut short, a byte changed, sizes
// one off, a wrong CRC-32.
void compareVariants(ZipCentralHeader header, std::vector<uint8_t> data, const std::string& what) {
    // The undamaged reading comes first and is compared whatever the member's size; the limit
    // below holds back the damaged readings alone.
    expectSameAsZlib(header, data.data(), what);
    // The empty check also protects the byte change further down, which indexes the middle of the
    // data and needs at least one byte there.
    if (header.uncompressedSize > kDamagedMemberLimit || data.empty()) return;
    ZipCentralHeader variant = header;
    // Only the header's size shrinks; the full data stays in memory behind it. A member of 9
    // compressed bytes is offered as 4, and one of a single byte as 0.
    variant.compressedSize = header.compressedSize / 2;
    expectSameAsZlib(variant, data.data(), what + " cut in half");
    variant = header;
    // Flipping the lowest bit yields a different value whatever the recorded CRC-32 was, while the
    // stream itself stays intact.
    variant.crc32 ^= 1;
    expectSameAsZlib(variant, data.data(), what + " wrong CRC");
    for (int64_t delta : {-1, 1}) {
        variant = header;
        // Signed 64-bit arithmetic lets size 0 with delta -1 come out as -1 and be skipped, where
        // unsigned arithmetic would wrap to a huge size. An empty member is thus tried with size 1
        // alone.
        if (int64_t(header.uncompressedSize) + delta < 0) continue;
        // The buffer in run follows this altered size. A member of 10 bytes declared as 9 gets 10
        // bytes of buffer, so writing the tenth byte shows up in the comparison.
        variant.uncompressedSize = uint32_t(int64_t(header.uncompressedSize) + delta);
        expectSameAsZlib(variant, data.data(), what + " size off by " + std::to_string(delta));
    }
    std::vector<uint8_t> changed = data;
    // XOR with a nonzero value is certain to alter the byte. For 5 bytes of data it is the one at
    // index 2; the header keeps its true sizes and CRC-32.
    changed[changed.size() / 2] ^= 0x5A;
    expectSameAsZlib(header, changed.data(), what + " byte changed");
}

// The deflated members' central records and compressed bytes, as far as the file holds them.
void compareArchive(const std::string& path, int& members) {
    // Whatever is printed to standard output while the archive opens is captured and dropped, to
    // keep a sweep over damaged files readable.
    testing::internal::CaptureStdout();
    ZipFileSystem zip(path);
    testing::internal::GetCapturedStdout();
    // The archive is opened a second time as a plain file, since the inflaters need the compressed
    // bytes rather than the contents the file system serves.
    ArchiveFile archive(path);
    if (!archive.isOpen()) return;
    for (const ZipEntry& entry : zip.getEntries()) {
        const ZipCentralHeader& header = entry.header;
        if (header.method != kZipMethodDeflated || !isPlausibleZipMember(header)) continue;
        if (header.uncompressedSize > kMemberLimit) continue;
        uint8_t local[kZipLocalHeaderSize];
        ZipLocalHeader localHeader;
        // A short read means the offset points at or beyond the end of a damaged archive; the
        // member is passed over rather than failed.
        if (archive.readAt(header.localHeaderOffset, local, sizeof local) != int64_t(sizeof local)) continue;
        if (!readZipLocalHeader(local, sizeof local, localHeader)) continue;
        // The data begins after the local header's own name and extra field, whose lengths may
        // differ from those in the central record. With an offset of 100, the 30 fixed bytes, a
        // name of 8 and an extra field of 28, it starts at 166. The 64-bit sum cannot wrap for
        // offsets near 4 GiB.
        const int64_t start =
            int64_t(header.localHeaderOffset) + kZipLocalHeaderSize + localHeader.nameLength + localHeader.extraLength;
        // Checked before the allocation below, so a damaged compressed size cannot ask for
        // gigabytes the file does not hold.
        if (start + int64_t(header.compressedSize) > archive.length()) continue;
        std::vector<uint8_t> data(header.compressedSize);
        if (archive.readAt(start, data.data(), data.size()) != int64_t(data.size())) continue;
        compareVariants(header, std::move(data), path + ": " + entry.name);
        // Counts members that reached the comparison, not those skipped above; the corpus test
        // relies on this to show that it compared something.
        ++members;
    }
}

// Describes a raw deflate stream the way a central record would, with the CRC-32 and size taken
// from the uncompressed content. Both lengths must fit in 32 bits.
ZipCentralHeader headerFor(const std::string& content, const std::string& compressed) {
    ZipCentralHeader header;
    header.method = kZipMethodDeflated;
    header.compressedSize = uint32_t(compressed.size());
    header.uncompressedSize = uint32_t(content.size());
    header.crc32 = zipfixture::crc32Of(content);
    return header;
}

// The pointer refers into the string, which has to outlive it and stay unmodified.
const uint8_t* bytesOf(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

TEST(ZipInflate, CorpusMembersSoundAndDamagedGiveZlibsResult) {
    SKIP_WITHOUT_CORPUS();
    int members = 0;
    for (const char* folder : {"zip", "hostile", "realworld"}) {
        std::error_code error;
        // The error_code form of the iterator yields an empty range for a folder that cannot be
        // opened, where the other form would throw.
        for (const auto& item : std::filesystem::recursive_directory_iterator(testsupport::corpusDir() + "/" + folder, error)) {
            // Every file of a ZIP folder (.zipx, .xps and damaged ones too) and every .zip.
            const std::string path = item.path().string();
            if (!item.is_regular_file() || (path.find("/zip/") == std::string::npos && item.path().extension() != ".zip"))
                continue;
            compareArchive(item.path().string(), members);
        }
    }
    // Without a minimum, a corpus that is empty or in the wrong place would pass with nothing
    // compared.
    EXPECT_GT(members, 100);
}

TEST(ZipInflate, EncodedMembersGiveZlibsResultAtEveryLevel) {
    std::string content;
    // Values repeat every 251 bytes, but the pattern shifts by one after each 512, which gives the
    // encoder matches without one endless repeat. At i = 512 the value is 3585 % 251 = 71, where
    // the unshifted pattern would give 70. The 200000 bytes stay under the damage limit, so the
    // damaged variants run as well.
    for (int i = 0; i < 200000; ++i) content.push_back(char((i * 7 + (i >> 9)) % 251));
    // Level 0 makes zlib emit stored blocks, while the other levels compress at rising effort.
    for (int level : {0, 1, 6, 9}) {
        const std::string compressed = zipfixture::rawDeflate(content, level);
        ZipCentralHeader header = headerFor(content, compressed);
        compareVariants(header, std::vector<uint8_t>(compressed.begin(), compressed.end()),
                        "level " + std::to_string(level));
        // The common case really takes libdeflate.
        std::vector<uint8_t> buffer(content.size() + 1);
        // Asked directly, because the comparison above would also pass if libdeflate refused the
        // stream and zlib did the work.
        EXPECT_TRUE(inflateZipMemberWithLibdeflate(buffer.data(), header, bytesOf(compressed)));
        EXPECT_EQ(std::memcmp(buffer.data(), content.data(), content.size()), 0);
    }
}

// zlib refuses the reserved codes; libdeflate reads them as the codes below them. A recorded
// CRC-32 other than that of libdeflate's reading keeps such a member on zlib's road.
TEST(ZipInflate, ReservedCodesGoToZlib) {
    testsupport::FixedDeflateWriter lengths;
    lengths.literal('a');
    // Length code 286 is reserved. Read as 285 it means 258 bytes, so the literal and this match
    // would give 1 + 258 = 259 bytes.
    lengths.match(286, 0, 0, 0, 0, 0);
    const std::string reservedLength = lengths.finish();
    testsupport::FixedDeflateWriter distances;
    distances.literal('a');
    // Builds up history for the reserved distance. Read as code 29, it reaches back at least 24577
    // bytes, and 1 + 100 * 258 = 25801 bytes are enough for that; with a shorter output the
    // distance would be invalid for another reason.
    for (int i = 0; i < 100; ++i) distances.match(285, 0, 0, 0, 0, 0);
    distances.match(285, 0, 0, 30, 0, 13);
    const std::string reservedDistance = distances.finish();
    struct Case {
        const std::string* stream;
        // The output length under libdeflate's reading, so that the size alone gives it no ground
        // to refuse. The second stream makes 1 + 101 * 258 = 26059 bytes.
        uint32_t size;
    } cases[] = {{&reservedLength, 259}, {&reservedDistance, 26059}};
    for (const Case& c : cases) {
        ZipCentralHeader header;
        header.method = kZipMethodDeflated;
        header.compressedSize = uint32_t(c.stream->size());
        header.uncompressedSize = c.size;
        // Both streams would decode to a run of 'a', so the CRC-32 of equally many 'b' cannot
        // match libdeflate's reading by construction.
        header.crc32 = zipfixture::crc32Of(std::string(c.size, 'b'));
        // Settles that zlib refuses the stream; the comparison after it would be satisfied just as
        // well if both inflaters accepted.
        EXPECT_FALSE(run(inflateZipMemberWithZlib, header, bytesOf(*c.stream)).served);
        expectSameAsZlib(header, bytesOf(*c.stream), "reserved code");
    }
}

} // namespace
