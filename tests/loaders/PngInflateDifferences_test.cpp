// Image data that libdeflate reads and zlib refuses (base/KnownInflateDifferences.h), in a PNG:
// a closed kind gets libpng's refusal and message from decode() too, a listed kind decodes on the
// fast path where libpng refuses it, and the sound streams they come from decode on the fast path
// as libpng decodes them.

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

namespace {

TEST(PngInflateDifferences, ClosedKindsAreRefusedAsLibpngRefusesThemListedOnesDecode) {
    int fastControls = 0;
    for (const testsupport::InflateDifferenceCase& c : testsupport::inflateDifferenceCases()) {
        if (c.outputBytes < 2) continue; // no pixel
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> imageData = testsupport::zlibStreamOf(c);
        const std::vector<uint8_t> file = testsupport::pngOf(c);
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
