// The fast PNG path against the libpng path: the corpus, libpng-written files and thousands of
// files written here byte by byte (every filter type on every kind of row, random sizes, chunks
// in odd places, damage of every kind) decode to the same image, the same refusal and the same
// lines on standard error. Common files must take the fast path.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "PngDifferential.h"
#include "support/PngTestCodec.h"
#include "support/TestPaths.h"
#include "support/TestPictures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The five filters, applied as an encoder does (the reference for what the decoders reverse).
Bytes filterRow(int filter, const uint8_t* row, const uint8_t* above, size_t n, size_t bpp) {
    // Prediction reads the original bytes of row and above, not the filtered ones, because a
    // decoder has already restored those when it needs them. A null above counts as a row of
    // zeros, and so do the bytes left of the first pixel. A filter number over 4 matches no case
    // and stores the bytes unchanged behind that number, which badFilterType relies on.
    Bytes out(n + 1);
    out[0] = uint8_t(filter);
    for (size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0, b = above ? above[i] : 0, c = i >= bpp && above ? above[i - bpp] : 0;
        int predicted = 0;
        if (filter == 1) predicted = a;
        if (filter == 2) predicted = b;
        // The sum is formed in int and must not wrap at 8 bits: 200 and 100 predict 150, where a
        // wrapped sum of 44 would give 22.
        if (filter == 3) predicted = (a + b) / 2;
        if (filter == 4) {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // On equal distances the left byte wins over the one above, and that over the corner;
            // a decoder breaks ties the same way. With a = 10, b = 20, c = 15 the estimate p is
            // 15, the distances are 5, 5 and 0, and c is chosen.
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        // The difference is kept modulo 256: a byte of 3 predicted as 5 is stored as 254, and
        // adding 5 modulo 256 gives 3 back.
        out[i + 1] = uint8_t(row[i] - predicted);
    }
    return out;
}

// Compresses everything in one deflate call, which works because deflateBound reserves room for
// the worst case. Positive windowBits make zlib write its two-byte header and the Adler-32
// trailer, the parts that several oddities damage afterwards.
Bytes zlibStream(const Bytes& data, int level, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, uLong(data.size())) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The length is taken from the stream's own count, so this has to come before deflateEnd
    // releases the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void append(Bytes& file, const Bytes& chunk) { file.insert(file.end(), chunk.begin(), chunk.end()); }
void appendChunk(Bytes& file, const char* type, const Bytes& data) { append(file, pngtest::makeChunk(type, data)); }

Bytes textOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The rows of each interlacing pass (one pass for a file that is not interlaced), samples packed
// as the file stores them: several to a byte below 8 bits, the first in the top bits; 16-bit
// samples high byte first. Empty passes are left out.
struct PassRows {
    // Without the filter byte, which filterRow puts in front. Row y - 1 of the same pass is the
    // one above row y, so the order matters.
    std::vector<Bytes> rows;
};

std::vector<PassRows> passRowsOf(const pngtest::Format& format, uint32_t width, uint32_t height,
                                 const std::vector<uint16_t>& samples) {
    // Each entry gives first column, first row, column step and row step of a pass. In a 3 x 3
    // image the second pass starts at column 4 and the third at row 4, so both are empty; the
    // other five hold 1, 1, 2, 2 and 3 pixels, 9 in all.
    static const uint32_t kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const uint32_t kWhole[1][4] = {{0, 0, 1, 1}};
    const int channels = pngtest::channelsOf(format.colorType), depth = format.bitDepth;
    std::vector<PassRows> passes;
    for (int p = 0; p < (format.interlaced ? 7 : 1); ++p) {
        const uint32_t* shape = format.interlaced ? kAdam7[p] : kWhole[0];
        PassRows pass;
        for (uint32_t y = shape[1]; y < height; y += shape[3]) {
            std::vector<uint16_t> rowSamples;
            for (uint32_t x = shape[0]; x < width; x += shape[2])
                for (int c = 0; c < channels; ++c) rowSamples.push_back(samples[(size_t(y) * width + x) * channels + c]);
            // Whether a row has pixels depends on the width alone, so one empty row means the
            // entire pass is empty.
            if (rowSamples.empty()) break;
            // Rounds up to whole bytes: 10 samples of 1 bit take 2. The bytes start at zero
            // because samples below 16 bits are merged in with OR, and the unused bits at the end
            // stay zero.
            Bytes row((rowSamples.size() * depth + 7) / 8, 0);
            for (size_t i = 0; i < rowSamples.size(); ++i) {
                if (depth == 16) {
                    row[2 * i] = uint8_t(rowSamples[i] >> 8);
                    row[2 * i + 1] = uint8_t(rowSamples[i]);
                } else {
                    // Sample 5 at 2 bits begins at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4.
                    // A sample must be below 2 to the power of the depth, or it would spill into
                    // its neighbour's bits.
                    row[i * depth / 8] |= uint8_t(rowSamples[i] << (8 - depth - int(i * depth % 8)));
                }
            }
            pass.rows.push_back(row);
        }
        if (!pass.rows.empty()) passes.push_back(pass);
    }
    return passes;
}

// The damage or oddity a generated file carries; none gives a file the fast path must take.
enum class Oddity {
    // The order carries meaning: sweepGenerated computes an Oddity from a number, so none has to
    // stay 0 and count has to stay last. The number is also what failure messages print. There are
    // 25 oddities, and one more lengthens the cycle of the sweeps.
    none, unknownAncillary, compressedText, chromaticities, gammaAfterPalette, duplicatePhysical,
    badAncillaryCrc, badImageDataCrc, badFilterType, indexPastPalette, greyTransparencyOutOfRange,
    backgroundPastPalette, extraCompressedData, streamCutShort, badAdler, chunkBetweenImageData,
    emptyImageData, longEnd, secondHeader, noEnd, badTime, textWithoutKeyword, srgbGammaMismatch,
    smallWindow, badZlibHeaderCheck, presetDictionary, count
};

struct Generated {
    Bytes file;
    // False does not mean that the fast path must decline. It only leaves the question to libpng,
    // whose silence then decides what sweepGenerated expects.
    bool fastExpected = false; // no oddity that applies: libpng reads it silently
    std::string what;
};

// Builds whole files from one random sequence, so the seed and the order of the calls fix every
// byte. An added, removed or moved pick changes everything generated after it in the sweep.
class PngGenerator {
public:
    explicit PngGenerator(uint32_t seed) : random(seed) {}

    Generated make(const pngtest::Format& format, Oddity oddity) {
        const int colorType = format.colorType, depth = format.bitDepth;
        const uint32_t maxSide = depth == 8 && !format.interlaced ? 300 : 120;
        const uint32_t width = 1 + pick(maxSide), height = 1 + pick(maxSide);
        const int channels = pngtest::channelsOf(colorType);
        const uint32_t sampleLimit = depth == 16 ? 65536 : 1u << depth;
        // Between 1 and as many entries as the depth can index, at most 16 at 4 bits. It is 0 for
        // the other colour types, so it may serve as a divisor for type 3 only.
        const uint32_t paletteCount = colorType == 3 ? 1 + pick(std::min(256u, sampleLimit)) : 0;
        const size_t rowSamples = size_t(width) * channels;
        std::vector<uint16_t> samples(rowSamples * height);
        const bool smooth = pick(2) == 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            // The smooth half is a slope with a little noise, the other half pure noise. With 300
            // samples a row, sample 635 is number 35 of row 2: 35 / 7 + 2 * 3 = 11, plus 0 to 3.
            // At 16 bits the factor 199 makes the high byte vary as well: 11 becomes 2189, whose
            // high byte is 8.
            const uint32_t value = smooth ? uint32_t(i % rowSamples / 7 + i / rowSamples * 3 + pick(4)) * (depth == 16 ? 199 : 1)
                                          : pick(sampleLimit);
            // Wraps the value into the permitted range; for palette files that is the palette's
            // size, so an index past it appears only where the next step plants one.
            samples[i] = uint16_t(colorType == 3 ? value % paletteCount : value % sampleLimit);
        }
        // One sample gets the largest value the depth allows, for example 15 with 10 colours at 4
        // bits. A full palette leaves no such index, and applies uses the same condition to treat
        // that file as a common one.
        if (oddity == Oddity::indexPastPalette && paletteCount < sampleLimit)
            samples[pick(uint32_t(samples.size()))] = uint16_t(sampleLimit - 1);

        Bytes filtered;
        // Half the files keep a filter for runs of rows, as encoders do, so that groups of rows
        // with one filter (the side-by-side unfiltering) come up often.
        const bool filterRuns = pick(2) == 0;
        int runFilter = int(pick(5));
        // The filters' distance to the left neighbour in bytes: 6 for 16-bit RGB, and 1 where a
        // pixel is smaller than a byte, since 2 / 8 would give 0.
        const size_t bpp = std::max(1, channels * depth / 8);
        // Runs on through all passes, unlike y, which restarts in each one.
        uint32_t rowCount = 0;
        for (const PassRows& pass : passRowsOf(format, width, height, samples)) {
            for (size_t y = 0; y < pass.rows.size(); ++y, ++rowCount) {
                if (filterRuns && pick(16) == 0) runFilter = int(pick(5));
                int filter = filterRuns ? runFilter : int(pick(5));
                // Hits exactly one row, as the passes together never have fewer rows than the
                // image. The type is 5 to 254, outside the five defined filters.
                if (oddity == Oddity::badFilterType && rowCount == height / 2) filter = 5 + int(pick(250));
                // The first row of each pass has no predecessor: filters do not reach back into
                // the previous pass.
                const uint8_t* above = y > 0 ? pass.rows[y - 1].data() : nullptr;
                append(filtered, filterRow(filter, pass.rows[y].data(), above, pass.rows[y].size(), bpp));
            }
        }
        const int windowBits = oddity == Oddity::smallWindow ? 9 : 15;
        Bytes stream = zlibStream(filtered, int(pick(10)), windowBits);
        if (oddity == Oddity::extraCompressedData) append(stream, {1, 2, 3});
        // Takes 1 to 4 bytes off the end, so the cut stays within the Adler-32 trailer and the
        // compressed rows remain complete. At least one byte is left.
        if (oddity == Oddity::streamCutShort) stream.resize(stream.size() - 1 - pick(uint32_t(std::min<size_t>(4, stream.size() - 1))));
        // Only the stored checksum changes; the rows still decompress to the right bytes.
        if (oddity == Oddity::badAdler) stream.back() ^= 0x40;
        // The two header bytes read as one number must be a multiple of 31. Flipping the lowest
        // bit moves it by one and breaks that.
        if (oddity == Oddity::badZlibHeaderCheck) stream[1] ^= 1;
        if (oddity == Oddity::presetDictionary) {
            // Sets the bit announcing a preset dictionary, keeps the level bits and then
            // recomputes the check. From 78 9C come 78 A0, or 30880, with remainder 4, so 27 is
            // added for 78 BB. Without the second step the header check would fail first and the
            // dictionary case would not be reached.
            stream[1] = uint8_t((stream[1] & 0xE0) | 0x20);
            stream[1] = uint8_t(stream[1] + (31 - (stream[0] * 256 + stream[1]) % 31) % 31);
        }

        Generated out;
        out.what = "type " + std::to_string(colorType) + " depth " + std::to_string(depth) +
                   (format.interlaced ? " interlaced " : " ") + std::to_string(width) + "x" + std::to_string(height) +
                   " oddity " + std::to_string(int(oddity));
        Bytes& file = out.file;
        file = pngtest::signature();
        Bytes header = pngtest::ihdrData(width, height, depth, colorType);
        // Byte 12 is the last one of IHDR, the interlace method. It is set before makeChunk so
        // that the chunk's checksum covers it.
        header[12] = format.interlaced ? 1 : 0;
        appendChunk(file, "IHDR", header);
        if (oddity == Oddity::secondHeader) appendChunk(file, "IHDR", header);
        // The order follows PNG's rules: colour space chunks come before PLTE, while tRNS and bKGD
        // come after it and before the image data.
        beforePalette(file, oddity);
        if (colorType == 3) {
            Bytes palette(3 * size_t(paletteCount));
            for (uint8_t& b : palette) b = uint8_t(pick(256));
            appendChunk(file, "PLTE", palette);
            if (oddity == Oddity::gammaAfterPalette) appendChunk(file, "gAMA", {0, 0, 0xB1, 0x8F});
        }
        afterPalette(file, format, paletteCount, oddity);
        writeImageData(file, stream, oddity);
        if (pick(3) == 0) appendChunk(file, "tEXt", textOf(std::string("Comment") + '\0' + "after the image"));
        if (oddity == Oddity::unknownAncillary) appendChunk(file, "prVt", textOf("private"));
        if (oddity != Oddity::noEnd) appendChunk(file, "IEND", oddity == Oddity::longEnd ? Bytes{0} : Bytes{});
        // Independent of the oddity, so common files get trailing bytes too, and they must still
        // be silent and fast.
        if (pick(4) == 0) append(file, textOf("trailing bytes"));
        // An oddity that has no effect on this format leaves a common file, which is then held to
        // the strict expectation.
        out.fastExpected = oddity == Oddity::none || !applies(oddity, format, paletteCount);
        return out;
    }

private:
    uint32_t pick(uint32_t bound) { return uint32_t(random() % bound); }

    // Some oddities concern one colour type only; elsewhere the file stays a common one.
    static bool applies(Oddity oddity, const pngtest::Format& format, uint32_t paletteCount) {
        const int colorType = format.colorType;
        switch (oddity) {
        case Oddity::gammaAfterPalette:
        case Oddity::backgroundPastPalette: return colorType == 3;
        case Oddity::indexPastPalette: return colorType == 3 && paletteCount < (1u << format.bitDepth);
        case Oddity::greyTransparencyOutOfRange: return colorType == 0;
        default: return true;
        }
    }

    void beforePalette(Bytes& file, Oddity oddity) {
        // Returns before the random choice below, which could otherwise add a second gAMA or sRGB
        // and turn this into a case of duplicates. The gAMA value differs from the one that case 2
        // pairs with sRGB.
        if (oddity == Oddity::srgbGammaMismatch) {
            appendChunk(file, "sRGB", {0});
            appendChunk(file, "gAMA", {0, 1, 0x86, 0xA0});
            return;
        }
        switch (pick(4)) {
        case 0: appendChunk(file, "gAMA", {0, 0, 0xB1, 0x8F}); break;
        case 1: appendChunk(file, "sRGB", {uint8_t(pick(4))}); break;
        case 2:
            appendChunk(file, "sRGB", {0});
            appendChunk(file, "gAMA", {0, 0, 0xB1, 0x8F});
            break;
        default: break;
        }
        if (pick(2) == 0) appendChunk(file, "tEXt", textOf(std::string("Title") + '\0' + "made in the test"));
        if (oddity == Oddity::compressedText) appendChunk(file, "zTXt", {'K', 0, 0, 0x78, 0x9C, 0x03, 0, 0, 0, 0, 1});
        if (oddity == Oddity::chromaticities) appendChunk(file, "cHRM", Bytes(32, 1));
        if (oddity == Oddity::badTime) appendChunk(file, "tIME", {7, 0xE6, 13, 1, 0, 0, 0});
        // The length is passed explicitly because the text starts with a zero byte; without it the
        // string would be empty.
        if (oddity == Oddity::textWithoutKeyword) appendChunk(file, "tEXt", textOf(std::string("\0no keyword", 11)));
    }

    void afterPalette(Bytes& file, const pngtest::Format& format, uint32_t paletteCount, Oddity oddity) {
        const int colorType = format.colorType;
        // Samples of the file's bit depth, as tRNS and bKGD give them.
        const uint32_t sampleMask = format.bitDepth == 16 ? 0xFFFF : (1u << format.bitDepth) - 1;
        // These chunks store a sample in two bytes, high byte first, even for shallow files. The
        // mask keeps it within the depth: 9 becomes 1 at 2 bits and stays 9 at 16.
        auto sample = [&](uint32_t value) {
            value &= sampleMask;
            return Bytes{uint8_t(value >> 8), uint8_t(value)};
        };
        if (pick(2) == 0) appendChunk(file, "pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1});
        // Adds both copies itself, so the file has a duplicate even when the random choice above
        // wrote no pHYs.
        if (oddity == Oddity::duplicatePhysical) {
            appendChunk(file, "pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1});
            appendChunk(file, "pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1});
        }
        if (pick(3) == 0) appendChunk(file, "tIME", {7, 0xE6, 12, 22, 9, 30, 0});
        if (oddity == Oddity::badAncillaryCrc) {
            Bytes chunk = pngtest::makeChunk("tEXt", textOf(std::string("Key") + '\0' + "value"));
            // A chunk ends with its checksum, so this spoils the CRC and leaves the text intact.
            chunk.back() ^= 1;
            append(file, chunk);
        }
        if (oddity == Oddity::greyTransparencyOutOfRange && colorType == 0) {
            // The two bytes make 256 + 44 = 300, more than a sample of 8 bits or fewer can hold.
            appendChunk(file, "tRNS", {1, 44});
        } else if (pick(2) == 0) {
            // From one entry up to the palette's size, never more. Types 4 and 6 get no tRNS at
            // all, since PNG does not allow it beside an alpha channel.
            if (colorType == 3) appendChunk(file, "tRNS", Bytes(1 + pick(paletteCount), 0x80));
            if (colorType == 0) appendChunk(file, "tRNS", sample(pick(256)));
            if (colorType == 2) appendChunk(file, "tRNS", {0, 1, 0, 0, 0, 1});
        }
        if (oddity == Oddity::backgroundPastPalette && colorType == 3) {
            appendChunk(file, "bKGD", {uint8_t(paletteCount)});
        } else if (pick(2) == 0) {
            if (colorType == 3) appendChunk(file, "bKGD", {uint8_t(pick(paletteCount))});
            if (colorType == 0 || colorType == 4) appendChunk(file, "bKGD", sample(9));
            if (colorType == 2 || colorType == 6) appendChunk(file, "bKGD", {0, 1, 0, 0, 0, 1});
        }
    }

    // The stream in one to four chunks at random cuts (two at least for a chunk between them).
    void writeImageData(Bytes& file, const Bytes& stream, Oddity oddity) {
        const uint32_t pieces = (oddity == Oddity::chunkBetweenImageData ? 2 : 1) + pick(4);
        std::vector<size_t> cuts{0, stream.size()};
        // An inner cut lies from 1 to size - 1 and so never coincides with either end. The one
        // that chunkBetweenImageData is sure to get therefore gives two chunks at least.
        for (uint32_t i = 1; i < pieces && stream.size() > 1; ++i) cuts.push_back(1 + pick(uint32_t(stream.size() - 1)));
        std::sort(cuts.begin(), cuts.end());
        // Equal cuts would produce an empty IDAT, which is an oddity of its own. Cuts at 0, 40, 40
        // and 100 become two chunks of 40 and 60 bytes.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            Bytes chunk = pngtest::makeChunk("IDAT", Bytes(stream.begin() + cuts[i], stream.begin() + cuts[i + 1]));
            if (oddity == Oddity::badImageDataCrc && i == 0) chunk.back() ^= 0x10;
            append(file, chunk);
            // The condition on i leaves out the last piece: a text chunk after it would follow the
            // image data instead of splitting it.
            if (i + 2 < cuts.size() && oddity == Oddity::chunkBetweenImageData)
                appendChunk(file, "tEXt", textOf(std::string("Key") + '\0' + "between"));
            if (oddity == Oddity::emptyImageData && i == 0) appendChunk(file, "IDAT", {});
        }
    }

    std::mt19937 random;
};

// Files libpng reads without a word that the fast path leaves to it all the same, as cases it
// does not model: data after the end of the stream, an empty image data chunk.
bool declinedOnPurpose(Oddity oddity) {
    // The list is exact in both directions: if the fast path begins to take one of these, the
    // comparison in sweepGenerated fails until the entry is removed.
    return oddity == Oddity::extraCompressedData || oddity == Oddity::emptyImageData;
}

// Every file decodes as through libpng; the fast path takes exactly the files that libpng reads
// silently (but for the cases above), and every file without an oddity is one of them.
void sweepGenerated(const pngtest::Format& format, uint32_t seed, int files) {
    PngGenerator generator(seed);
    int fast = 0;
    for (int i = 0; i < files; ++i) {
        // Every third file is odd, and the oddities take turns: file 0 gets number 1, file 3
        // number 2, and file 75 starts again at 1. A full round needs 75 files.
        const Oddity oddity = i % 3 == 0 ? Oddity(1 + (i / 3) % (int(Oddity::count) - 1)) : Oddity::none;
        const Generated generated = generator.make(format, oddity);
        pngdiff::expectSameDecoding(generated.file, generated.what);
        const bool silent = pngdiff::libpngReadsSilently(generated.file);
        if (generated.fastExpected) {
            EXPECT_TRUE(silent) << generated.what;
        }
        const bool taken = pngdiff::takesFastPath(generated.file);
        // Fails when the fast path takes a file libpng complains about as well as when it declines
        // one it should take.
        EXPECT_EQ(taken, silent && (generated.fastExpected || !declinedOnPurpose(oddity))) << generated.what;
        fast += taken ? 1 : 0;
    }
    // The files without an oddity alone are two thirds, 333 of 500, so half is a bound with room
    // to spare.
    EXPECT_GE(fast, files / 2);
}

// Every format gets a seed of its own, counted up from the first. The callers start at 10, 20, 30
// and 40, far enough apart for their lists not to share seeds.
void sweepFormats(const std::vector<pngtest::Format>& formats, uint32_t seed, int filesEach) {
    for (const pngtest::Format& format : formats) sweepGenerated(format, seed++, filesEach);
}

// The braces give colour type, bit depth and interlacing. These four layouts get the longest
// sweeps and sides of up to 300 pixels, where make stops at 120 for other depths and interlaced
// files.
TEST(PngFastPath, GeneratedGreyFilesDecodeAsThroughLibpng) { sweepGenerated({0, 8, false}, 1, 500); }
TEST(PngFastPath, GeneratedRgbFilesDecodeAsThroughLibpng) { sweepGenerated({2, 8, false}, 2, 500); }
TEST(PngFastPath, GeneratedPaletteFilesDecodeAsThroughLibpng) { sweepGenerated({3, 8, false}, 3, 500); }
TEST(PngFastPath, GeneratedRgbaFilesDecodeAsThroughLibpng) { sweepGenerated({6, 8, false}, 4, 500); }

TEST(PngFastPath, GeneratedGreyFilesOfEveryDepthAndInterlacingDecodeAsThroughLibpng) {
    sweepFormats({{0, 1, false}, {0, 2, false}, {0, 4, false}, {0, 16, false}, {0, 1, true}, {0, 2, true},
                  {0, 4, true}, {0, 8, true}, {0, 16, true}},
                 10, 60);
}

TEST(PngFastPath, GeneratedPaletteFilesOfEveryDepthAndInterlacingDecodeAsThroughLibpng) {
    // Plain 8-bit palette files are absent because they have their own sweep of 500 above.
    sweepFormats({{3, 1, false}, {3, 2, false}, {3, 4, false}, {3, 1, true}, {3, 2, true}, {3, 4, true}, {3, 8, true}},
                 20, 60);
}

TEST(PngFastPath, GeneratedGreyAlphaFilesDecodeAsThroughLibpng) {
    sweepFormats({{4, 8, false}, {4, 16, false}, {4, 8, true}, {4, 16, true}}, 30, 80);
}

TEST(PngFastPath, GeneratedSixteenBitAndInterlacedColourFilesDecodeAsThroughLibpng) {
    sweepFormats({{2, 16, false}, {2, 8, true}, {2, 16, true}, {6, 16, false}, {6, 8, true}, {6, 16, true}}, 40, 60);
}

bool hasPngExtension(const std::string& path) {
    // Without this, size() - 4 would wrap around for a short path and substr would throw.
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".png";
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PngFastPath, CorpusFilesDecodeAsThroughLibpng) {
    SKIP_WITHOUT_CORPUS();
    int files = 0, fast = 0;
    // Of the real-world files that libpng reads without a word: how many, how many fast, and
    // those that are not.
    int realSilent = 0, realSilentFast = 0;
    std::string missed;
    for (const char* folder : {"png", "realworld", "hostile"}) {
        // With an error code, a folder that is absent gives an empty range instead of an
        // exception; the total at the end shows whether enough files were found.
        std::error_code error;
        for (const auto& item :
             std::filesystem::recursive_directory_iterator(testsupport::corpusDir() + "/" + folder, error)) {
            // Every file of a PNG folder (damaged ones lack the extension) and every .png.
            const std::string path = item.path().string();
            if (!item.is_regular_file() || (path.find("/png/") == std::string::npos && !hasPngExtension(path)))
                continue;
            const Bytes file = readFile(item.path());
            pngdiff::expectSameDecoding(file, item.path().string());
            ++files;
            const bool taken = pngdiff::takesFastPath(file);
            fast += taken ? 1 : 0;
            // Asked last because it decodes the file once more, and only real-world files enter
            // this ratio.
            if (path.find("/realworld/png/") != std::string::npos && pngdiff::libpngReadsSilently(file)) {
                ++realSilent;
                realSilentFast += taken ? 1 : 0;
                if (!taken) missed += " " + path;
            }
        }
    }
    EXPECT_GT(files, 500);
    // PngSuite's files and nearly all real-world ones are read silently, so the fast path's.
    EXPECT_GT(fast, 150);
    // A share of 95 percent without division: 200 silent files need 190 fast ones. With no
    // real-world files both sides are 0 and the check holds.
    EXPECT_GE(realSilentFast * 100, realSilent * 95) << realSilentFast << " of " << realSilent << "; not:" << missed;
    std::printf("real-world files read silently: %d, on the fast path: %d;%s%s\n", realSilent, realSilentFast,
                missed.empty() ? "" : " not:", missed.c_str());
}

// What libpng itself writes, as image editors and the benchmark do: the fast path takes it.
TEST(PngFastPath, LibpngWrittenCommonFilesTakeTheFastPath) {
    for (int colorType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB_ALPHA}) {
        for (uint32_t size : {1u, 7u, 64u, 300u}) {
            const int channels = pngtest::channelsOf(colorType);
            const std::vector<uint8_t> picture = loadertest::pictureSamples(size, size, channels, size);
            std::vector<uint16_t> samples(picture.begin(), picture.end());
            pngtest::Extras extras;
            if (colorType == PNG_COLOR_TYPE_PALETTE) {
                // All 256 entries are needed because the picture's 8-bit samples serve directly as
                // indices.
                for (int i = 0; i < 256; ++i) extras.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
            }
            // In zlib's numbering these are the default level, stored blocks without compression,
            // and the strongest level.
            for (int level : {-1, 0, 9}) {
                extras.compressionLevel = level;
                const Bytes file = pngtest::encode({colorType, 8, false}, size, size, samples, extras);
                const std::string what = "type " + std::to_string(colorType) + " size " + std::to_string(size);
                EXPECT_TRUE(pngdiff::takesFastPath(file)) << what;
                pngdiff::expectSameDecoding(file, what);
            }
        }
    }
}

// Interlaced files, other bit depths and grey with alpha, as libpng writes them, take the fast
// path too.
TEST(PngFastPath, OtherFormatsTakeTheFastPathToo) {
    const pngtest::Format formats[] = {{PNG_COLOR_TYPE_RGB, 8, true},       {PNG_COLOR_TYPE_RGB, 16, false},
                                       {PNG_COLOR_TYPE_GRAY, 1, false},     {PNG_COLOR_TYPE_GRAY, 4, false},
                                       {PNG_COLOR_TYPE_PALETTE, 2, false},  {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
                                       {PNG_COLOR_TYPE_RGB_ALPHA, 16, true}};
    for (const pngtest::Format& format : formats) {
        const int channels = pngtest::channelsOf(format.colorType);
        // Neither side is a multiple of 8: a 1-bit row of 13 pixels fills 2 bytes with 3 bits
        // unused. The size is still large enough for all seven interlacing passes to have pixels.
        std::vector<uint16_t> samples(size_t(13) * 11 * channels);
        // As 31 is odd, the samples run through every value of the shallow depths, and at 2 bits
        // all four palette entries get used.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t((i * 31) % (1u << format.bitDepth));
        pngtest::Extras extras;
        if (format.colorType == PNG_COLOR_TYPE_PALETTE)
            for (int i = 0; i < (1 << format.bitDepth); ++i) extras.palette.push_back({uint8_t(i), 3, 4});
        const Bytes file = pngtest::encode(format, 13, 11, samples, extras);
        const std::string what = "type " + std::to_string(format.colorType) + " depth " + std::to_string(format.bitDepth);
        EXPECT_TRUE(pngdiff::takesFastPath(file)) << what;
        pngdiff::expectSameDecoding(file, what);
    }
}

} // namespace

namespace {

// The file with its PLTE cut to count entries (libpng writes no index past its palette).
Bytes withPaletteCutTo(const Bytes& file, size_t count) {
    // Starts from the 8-byte signature and rebuilds each chunk from its type and data, which begin
    // 4 and 8 bytes into it. makeChunk writes a fresh checksum, so the shorter palette is the only
    // difference and does not read as damage.
    Bytes out(file.begin(), file.begin() + 8);
    for (const pngtest::Chunk& chunk : pngtest::chunksOf(file)) {
        Bytes data(file.begin() + chunk.offset + 8, file.begin() + chunk.offset + 8 + chunk.length);
        if (chunk.type == "PLTE") data.resize(3 * count);
        append(out, pngtest::makeChunk(chunk.type.c_str(), data));
    }
    return out;
}

// An index past the palette is black on both paths; libpng warns about one only in packed or
// interlaced rows, and only beyond the first missing entry. The fast path takes every file it is
// silent about.
TEST(PngFastPath, IndicesPastThePaletteAsLibpngReadsThem) {
    int fast = 0;
    for (int depth : {1, 2, 4, 8}) {
        for (uint32_t count : {1u, 2u, 3u, 15u, 16u, 17u, 255u}) {
            if (count > (1u << depth)) continue;
            // The last valid entry, the first missing one and the second missing one, as far as
            // the depth can express them.
            for (uint32_t index : {count - 1, count, count + 1}) {
                if (index >= (1u << depth)) continue;
                for (bool interlaced : {false, true}) {
                    std::vector<uint16_t> samples(size_t(9) * 5, uint16_t(count - 1));
                    // Sample 12 is column 3 of row 1 in a picture 9 wide. The other samples use
                    // the last valid entry, so this one alone decides whether an index is past the
                    // palette.
                    samples[12] = uint16_t(index);
                    pngtest::Extras extras;
                    // The palette is complete for encoding and cut afterwards. Its green is 7
                    // throughout, so no entry is black and a missing index cannot be mistaken for
                    // a real colour.
                    for (int i = 0; i < (1 << depth); ++i) extras.palette.push_back({uint8_t(i), 7, uint8_t(200 - i / 2)});
                    const Bytes file =
                        withPaletteCutTo(pngtest::encode({PNG_COLOR_TYPE_PALETTE, depth, interlaced}, 9, 5, samples, extras), count);
                    const std::string what = "depth " + std::to_string(depth) + " palette " + std::to_string(count) +
                                             " index " + std::to_string(index) + (interlaced ? " interlaced" : "");
                    pngdiff::expectSameDecoding(file, what);
                    const bool taken = pngdiff::takesFastPath(file);
                    EXPECT_EQ(taken, pngdiff::libpngReadsSilently(file)) << what;
                    fast += taken ? 1 : 0;
                }
            }
        }
    }
    // The loops make 86 files, of which 34 have no index past the palette. More than 40 can
    // therefore only be reached if the fast path also takes files with a missing entry.
    EXPECT_GT(fast, 40);
}

} // namespace
