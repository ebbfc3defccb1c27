// Image data that libdeflate reads and zlib refuses (base/KnownInflateDifferences.h), in a PNG:
// a closed kind gets libpng's refusal and message from decode() too, a listed kind decodes on the
// fast path where libpng refuses it, and the sound streams they come from decode on the fast path
// as libpng decodes them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "PngDifferential.h"
#include "base/DeflateBlockHeader.h"
#include "base/KnownInflateDifferences.h"
#include "support/InflateDifferenceCases.h"
#include "support/ZlibRefusal.h"
#include "support/PngTestCodec.h"

namespace {

// The raw stream as a zlib stream with the Adler-32 of its zeros.
std::vector<uint8_t> zlibStreamOf(const testsupport::InflateDifferenceCase& c) {
    std::vector<uint8_t> stream(2 + c.stream.size());
    stream[0] = 0x78;
    stream[1] = 0x01;
    std::copy(c.stream.begin(), c.stream.end(), stream.begin() + 2);
    const std::vector<uint8_t> zeros(c.outputBytes, 0);
    const uint32_t adler = uint32_t(adler32(1, zeros.data(), uInt(zeros.size())));
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(uint8_t(adler >> shift));
    return stream;
}

// A one-row grey image whose filtered row (filter None, black pixels) is the stream's output.
std::vector<uint8_t> pngOf(const std::vector<uint8_t>& imageData, size_t filteredBytes) {
    std::vector<uint8_t> file = pngtest::signature();
    for (const std::vector<uint8_t>& chunk :
         {pngtest::makeChunk("IHDR", pngtest::ihdrData(uint32_t(filteredBytes - 1), 1, 8, 0)),
          pngtest::makeChunk("IDAT", imageData), pngtest::makeChunk("IEND", {})})
        file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

TEST(PngInflateDifferences, ClosedKindsAreRefusedAsLibpngRefusesThemListedOnesDecode) {
    int fastControls = 0;
    for (const testsupport::InflateDifferenceCase& c : testsupport::inflateDifferenceCases()) {
        if (c.outputBytes < 2) continue; // no pixel
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> imageData = zlibStreamOf(c);
        const std::vector<uint8_t> file = pngOf(imageData, c.outputBytes);
        const pngdiff::Outcome usual = pngdiff::decodeCapturing(file, false);
        const pngdiff::Outcome reference = pngdiff::decodeCapturing(file, true);
        if (c.zlibReadsIt || c.closed()) {
            pngdiff::expectSameDecoding(file, c.name);
            EXPECT_EQ(reference.decoded, c.zlibReadsIt);
        }
        if (c.zlibReadsIt) {
            // A first block with an incomplete code is inflated by zlib, still on the fast path.
            const bool fast = pngdiff::takesFastPath(file);
            EXPECT_TRUE(fast);
            fastControls += fast;
            continue;
        }
        const std::string refusal = testsupport::zlibRefusal(imageData.data(), imageData.size(), MAX_WBITS);
        EXPECT_EQ(refusal, zlibMessageFor(c.kind));
        EXPECT_EQ(reference.printed, "libpng error: IDAT: " + refusal + "\n");
        const DeflateWalk walk = walkDeflateAsLibdeflate(imageData.data() + 2, imageData.size() - 6);
        if (c.closed()) {
            EXPECT_FALSE(pngdiff::takesFastPath(file));
            EXPECT_FALSE(inflateDifferencesAreListed(walk, refusal.c_str()));
            continue;
        }
        // A listed difference: the fast path serves libdeflate's reading.
        EXPECT_TRUE(inflateDifferencesAreListed(walk, refusal.c_str()));
        EXPECT_TRUE(usual.decoded);
        EXPECT_EQ(usual.pixels, std::vector<uint8_t>(c.outputBytes - 1, 0));
        EXPECT_EQ(usual.printed, "");
    }
    EXPECT_EQ(fastControls, 10);
}

} // namespace
