// Every chunk type libpng knows (and some it does not), valid and damaged, with right and wrong
// CRCs, before the palette, between palette and image data and after the image data, alone and
// twice, in files of every colour type with packed, 16-bit and interlaced ones among them: the
// usual decode and the libpng path give the same image, refusal and standard error, and the fast
// path takes exactly the files that libpng reads without a word.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "PngDifferential.h"
#include "support/PngTestCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The string's terminating zero isn't copied, so a chunk field that needs a separator gets it from
// an explicit zero().
Bytes textOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}
// One byte of value 0, not an empty vector. It serves both as the separator after a string and as
// a method or flag byte of 0.
Bytes zero() { return Bytes{0}; }
Bytes big32(uint32_t value) { return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)}; }

// The buffer starts at zlib's worst-case size; compress() then overwrites size with the length
// really written, and the resize cuts off the unused tail, which would otherwise become part of
// the chunk.
Bytes compressed(const Bytes& data) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    compress(out.data(), &size, data.data(), uLong(data.size()));
    out.resize(size);
    return out;
}

// A profile libpng accepts: a header of the right size, class, colour space, PCS and illuminant,
// one tag, and bytes that do not compress (libpng finds a short compressed profile too short).
Bytes iccProfile(bool grey, bool damaged) {
    // Layout of the 400 bytes: a 128-byte header, the tag count at 128, one 12-byte tag entry at
    // 132, the tag's 12 bytes of data at 144, and filler from 156 on.
    Bytes profile(400, 0);
    // Each step adds 138 modulo the prime 251 (7919 = 31 * 251 + 138), so the 244 filler bytes are
    // all different and deflate finds no repeats to shorten.
    for (size_t i = 156; i < profile.size(); ++i) profile[i] = uint8_t(i * 7919 % 251);
    // The profile states its own length, which has to agree with the number of bytes that come out
    // of decompression.
    pngtest::writeBig32(&profile[0], uint32_t(profile.size()));
    pngtest::writeBig32(&profile[128], 1);
    std::memcpy(&profile[132], "desc", 4);
    // Offset and length of the tag's data: 144 + 12 = 156, just where the filler begins. Moving
    // one means moving the other.
    pngtest::writeBig32(&profile[136], 144);
    pngtest::writeBig32(&profile[140], 12);
    std::memcpy(&profile[144], "desc", 4);
    pngtest::writeBig32(&profile[8], 0x02100000);
    std::memcpy(&profile[12], "mntr", 4);
    // libpng checks the profile's colour space against the PNG's colour type, so a grey file needs
    // the grey profile and the others the RGB one.
    std::memcpy(&profile[16], grey ? "GRAY" : "RGB ", 4);
    std::memcpy(&profile[20], "XYZ ", 4);
    // Damage replaces only the signature. Length and compression stay right, so the profile
    // unpacks in full and it is the header check that objects.
    std::memcpy(&profile[36], damaged ? "xxxx" : "acsp", 4);
    pngtest::writeBig32(&profile[68], 0x0000F6D6);
    pngtest::writeBig32(&profile[72], 0x00010000);
    pngtest::writeBig32(&profile[76], 0x0000D32D);
    return profile;
}

// Pairs the codec's format with a label for failure messages; the codec's own type of the same
// name has to be written pngtest::Format in this namespace.
struct Format {
    pngtest::Format png;
    const char* name;
};

// The usual[] table in the last test refers to these by position (2 is RGB 8, 4 is palette 4), so
// a new format belongs at the end.
const Format kFormats[] = {
    {{PNG_COLOR_TYPE_GRAY, 1, false}, "grey 1"},       {{PNG_COLOR_TYPE_GRAY, 16, true}, "grey 16 interlaced"},
    {{PNG_COLOR_TYPE_RGB, 8, false}, "RGB 8"},         {{PNG_COLOR_TYPE_RGB, 16, true}, "RGB 16 interlaced"},
    {{PNG_COLOR_TYPE_PALETTE, 4, false}, "palette 4"}, {{PNG_COLOR_TYPE_PALETTE, 8, true}, "palette 8 interlaced"},
    {{PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}, "grey+alpha 8"}, {{PNG_COLOR_TYPE_RGB_ALPHA, 16, false}, "RGBA 16"},
};

// Shared by the base file's palette and by the bKGD, tRNS, hIST and PLTE contents, whose damaged
// forms are wrong by just one entry or byte. It must stay within the 16 colours a 4-bit index can
// reach.
constexpr int kPaletteEntries = 6;

// A chunk's contents for a format: as libpng expects them, or damaged in a way libpng notices.
struct ChunkKind {
    const char* type;
    // Some kinds ignore the damaged flag (fcTL, fdAT, prVt, CrIt); their damaged variant is then
    // the same file as the valid one.
    std::function<Bytes(const pngtest::Format&, bool damaged)> data;
};

// A sample of the file's depth as tRNS and bKGD hold it.
Bytes sampleOf(const pngtest::Format& format, uint32_t value) {
    // Two bytes whatever the depth, with the value masked to the bits in use: at 1 bit the mask is
    // 1, so a value of 1 gives the bytes 0, 1.
    value &= format.bitDepth == 16 ? 0xFFFFu : (1u << format.bitDepth) - 1;
    return {uint8_t(value >> 8), uint8_t(value)};
}

// Palette types carry the colour bit, so they count as colour here and get the RGB profile; grey
// with alpha counts as grey.
bool isGrey(const pngtest::Format& format) { return (format.colorType & PNG_COLOR_MASK_COLOR) == 0; }

const std::vector<ChunkKind>& chunkKinds() {
    // Built on first use and kept for the whole run, so the returned reference stays valid.
    static const std::vector<ChunkKind> kinds = {
        {"cHRM",
         [](const pngtest::Format&, bool damaged) {
             Bytes out;
             // Eight numbers in units of 1/100000, white point first: 31270 is 0.3127. Damage sets
             // them all to 0 but keeps the length at 32 bytes.
             for (uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
                 out = joined({out, big32(damaged ? 0 : v)});
             return out;
         }},
        {"gAMA", [](const pngtest::Format&, bool damaged) { return big32(damaged ? 0 : 45455); }},
        {"iCCP",
         [](const pngtest::Format& f, bool damaged) {
             // The first zero ends the profile's name, the second is the compression method.
             return joined({textOf("profile"), zero(), zero(), compressed(iccProfile(isGrey(f), damaged))});
         }},
        {"sRGB", [](const pngtest::Format&, bool damaged) { return Bytes{uint8_t(damaged ? 9 : 0)}; }},
        {"sBIT",
         [](const pngtest::Format& f, bool damaged) {
             // One byte per channel. A palette file describes its 8-bit RGB entries and not its
             // indices, so palette 4 gives three bytes of 8. Damage claims one bit more than there
             // is: three bytes of 9 for RGB 8.
             const int channels = f.colorType == PNG_COLOR_TYPE_PALETTE ? 3 : pngtest::channelsOf(f.colorType);
             const int depth = f.colorType == PNG_COLOR_TYPE_PALETTE ? 8 : f.bitDepth;
             return Bytes(size_t(channels), uint8_t(damaged ? depth + 1 : depth));
         }},
        {"bKGD",
         [](const pngtest::Format& f, bool damaged) {
             // Six entries have the indices 0 to 5, so the damaged index 6 is the first one
             // outside the palette.
             if (f.colorType == PNG_COLOR_TYPE_PALETTE) return Bytes{uint8_t(damaged ? kPaletteEntries : 1)};
             const Bytes sample = sampleOf(f, 1);
             const Bytes whole = isGrey(f) ? sample : joined({sample, sample, sample});
             // Damage drops the last byte: 1 byte instead of 2 for grey, 5 instead of 6 for
             // colour.
             return damaged ? Bytes(whole.begin(), whole.end() - 1) : whole;
         }},
        {"tRNS",
         [](const pngtest::Format& f, bool damaged) {
             // A palette may have fewer alphas than entries, so 2 are valid for 6 colours, while
             // the damaged 7 are more than there are colours to apply them to.
             if (f.colorType == PNG_COLOR_TYPE_PALETTE) return Bytes(damaged ? kPaletteEntries + 1 : 2, 0x80);
             const Bytes sample = sampleOf(f, 1);
             const Bytes whole = isGrey(f) ? sample : joined({sample, sample, sample});
             return damaged ? Bytes(whole.begin(), whole.end() - 1) : whole;
         }},
        {"hIST",
         [](const pngtest::Format&, bool damaged) { return Bytes(2 * kPaletteEntries + (damaged ? 2 : 0), 1); }},
        {"pHYs",
         [](const pngtest::Format&, bool damaged) {
             // Two 4-byte densities and a unit byte make 9 bytes; damage leaves out the unit.
             return joined({big32(2835), big32(2835), Bytes(damaged ? 0 : 1, 1)});
         }},
        {"sPLT",
         [](const pngtest::Format&, bool damaged) {
             // At sample depth 8 an entry takes 6 bytes, so 12 are two entries and 7 are no whole
             // number of them.
             return joined({textOf("suggested"), zero(), Bytes{8}, Bytes(damaged ? 7 : 12, 3)});
         }},
        {"oFFs",
         [](const pngtest::Format&, bool damaged) { return joined({big32(5), big32(7), Bytes(damaged ? 0 : 1, 0)}); }},
        {"pCAL",
         [](const pngtest::Format&, bool damaged) {
             // After the two limits come the equation type and the parameter count. Type 0 takes
             // two parameters, the strings "0" and "1.5"; the last has no zero after it. Damage
             // uses 9, which is no defined type.
             return joined({textOf("calibration"), zero(), big32(0), big32(255), Bytes{uint8_t(damaged ? 9 : 0), 2},
                            textOf("m"), zero(), textOf("0"), zero(), textOf("1.5")});
         }},
        {"sCAL",
         [](const pngtest::Format&, bool damaged) {
             return joined({Bytes{1}, textOf(damaged ? "x" : "1.5"), zero(), textOf("2.5")});
         }},
        {"tIME", [](const pngtest::Format&, bool damaged) { return Bytes{7, 0xE6, uint8_t(damaged ? 13 : 12), 22, 9, 30, 0}; }},
        {"tEXt",
         [](const pngtest::Format&, bool damaged) {
             // Damage removes the keyword and its separator together, leaving 16 characters of
             // text without a zero byte among them.
             return joined({textOf(damaged ? "" : "Comment"), damaged ? Bytes{} : zero(), textOf("made in the test")});
         }},
        {"zTXt",
         [](const pngtest::Format&, bool damaged) {
             Bytes stream = compressed(textOf("a compressed comment"));
             // Byte 3 lies behind the 2-byte zlib header, so the stream still looks like zlib at
             // its start and goes wrong only in the deflate data.
             if (damaged) stream[3] ^= 0xFF;
             return joined({textOf("Comment"), zero(), zero(), stream});
         }},
        {"iTXt",
         [](const pngtest::Format&, bool damaged) {
             // The byte after the keyword is the compression flag, where only 0 and 1 are defined,
             // so damage uses 2. The two zeros after the language end it and an empty translated
             // keyword.
             return joined({textOf("XML:com.adobe.xmp"), zero(), Bytes{uint8_t(damaged ? 2 : 1), 0}, textOf("en"), zero(),
                            zero(), compressed(textOf("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"))});
         }},
        {"eXIf",
         [](const pngtest::Format&, bool damaged) {
             // A minimal big-endian TIFF header whose directory at offset 8 has no entries; damage
             // spoils the byte-order mark.
             return joined({textOf(damaged ? "XX" : "MM"), Bytes{0, 0x2A}, big32(8), Bytes{0, 0}});
         }},
        {"PLTE",
         [](const pngtest::Format&, bool damaged) { return Bytes(3 * kPaletteEntries + (damaged ? 1 : 0), 0x40); }},
        // Chunks libpng does not know: animation, colour coding, private ones, and a critical one.
        {"acTL", [](const pngtest::Format&, bool damaged) { return joined({big32(damaged ? 0 : 1), big32(0)}); }},
        {"fcTL", [](const pngtest::Format&, bool) { return Bytes(26, 0); }},
        {"fdAT", [](const pngtest::Format&, bool) { return joined({big32(1), compressed(Bytes(8, 0))}); }},
        {"cICP", [](const pngtest::Format&, bool damaged) { return Bytes{1, 13, 0, uint8_t(damaged ? 7 : 1)}; }},
        {"prVt", [](const pngtest::Format&, bool) { return textOf("private"); }},
        {"CrIt", [](const pngtest::Format&, bool) { return textOf("critical"); }},
    };
    return kinds;
}

Bytes baseFile(const pngtest::Format& format) {
    // An odd width leaves packed rows ending inside a byte: 11 pixels take 11 bits at depth 1 and
    // 44 bits at depth 4.
    const uint32_t width = 11, height = 7;
    std::vector<uint16_t> samples(size_t(width) * height * pngtest::channelsOf(format.colorType));
    // Palette samples are limited by the number of entries, not by the depth, so that no index
    // points past the palette.
    const uint32_t limit = format.colorType == PNG_COLOR_TYPE_PALETTE ? kPaletteEntries : 1u << format.bitDepth;
    // A repeatable pattern: at 8 bits the samples run 0, 55, 110 and so on; with 6 palette entries
    // they alternate between 0 and 3.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t((i * 40503u) % limit);
    pngtest::Extras extras;
    if (format.colorType == PNG_COLOR_TYPE_PALETTE)
        for (int i = 0; i < kPaletteEntries; ++i) extras.palette.push_back({uint8_t(40 * i), uint8_t(255 - i), 9});
    return pngtest::encode(format, width, height, samples, extras);
}

// Failure messages print both enums as numbers, so the order here is what a reader needs to decode
// "variant 1 place 2": a bad CRC after the image data.
enum class Place { afterHeader, beforeImageData, afterImageData };
enum class Variant { valid, badCrc, damaged, twice };

// The base file with the chunk put in its place: right after IHDR, right before the first IDAT
// (after PLTE), or right after the last IDAT.
Bytes withChunk(const Bytes& base, const Bytes& chunk, Place place) {
    // The helper takes the lists in the order before the image data, after it, after the header,
    // which is not the order of Place.
    const std::vector<Bytes> one = {chunk}, none;
    return pngtest::withChunksInserted(base, place == Place::beforeImageData ? one : none,
                                       place == Place::afterImageData ? one : none,
                                       place == Place::afterHeader ? one : none);
}

// Builds 8 formats x 25 kinds x 4 variants = 800 files for one place, and checks each both for
// equal results and for the path it took.
void sweepPlace(Place place) {
    int silentFiles = 0;
    for (const Format& format : kFormats) {
        const Bytes base = baseFile(format.png);
        for (const ChunkKind& kind : chunkKinds()) {
            for (Variant variant : {Variant::valid, Variant::badCrc, Variant::damaged, Variant::twice}) {
                Bytes chunk = pngtest::makeChunk(kind.type, kind.data(format.png, variant == Variant::damaged));
                // A chunk ends with its CRC, so this flips one bit of the checksum and leaves the
                // contents valid.
                if (variant == Variant::badCrc) chunk.back() ^= 0x01;
                // Both copies are complete chunks with a right CRC, so only the repetition can be
                // objected to; some types, such as tEXt, may repeat.
                if (variant == Variant::twice) chunk = joined({chunk, chunk});
                const Bytes file = withChunk(base, chunk, place);
                const std::string what = std::string(format.name) + ", " + kind.type + " variant " +
                                         std::to_string(int(variant)) + " place " + std::to_string(int(place));
                pngdiff::expectSameDecoding(file, what);
                const bool silent = pngdiff::libpngReadsSilently(file);
                // An equality, so it fails in both directions: when the fast path takes a file
                // libpng complains about, and when it leaves one that libpng reads quietly.
                EXPECT_EQ(pngdiff::takesFastPath(file), silent) << what;
                silentFiles += silent ? 1 : 0;
            }
        }
    }
    // Most valid chunks in most places are read without a word: the sweep is no sweep of refusals.
    EXPECT_GT(silentFiles, 100);
}

TEST(PngChunkJudge, ChunksAfterTheHeaderAsLibpngReadsThem) { sweepPlace(Place::afterHeader); }
TEST(PngChunkJudge, ChunksBeforeTheImageDataAsLibpngReadsThem) { sweepPlace(Place::beforeImageData); }
TEST(PngChunkJudge, ChunksAfterTheImageDataAsLibpngReadsThem) { sweepPlace(Place::afterImageData); }

// Each kind, valid and in its usual place in a format it belongs to, is read silently, so the
// sweeps above see the fast path take it (and not only refusals).
TEST(PngChunkJudge, ValidChunksInTheirPlaceTakeTheFastPath) {
    struct Usual {
        const char* type;
        int format; // index into kFormats
        Place place;
    };
    // CrIt is the one kind left out: libpng refuses an unknown critical chunk, so it has no place
    // where it is read silently. Kinds whose contents depend on the colour type (iCCP, bKGD, tRNS)
    // appear with two formats; hIST needs a palette before it.
    const Usual usual[] = {{"cHRM", 2, Place::afterHeader}, {"gAMA", 0, Place::afterHeader},
                           {"iCCP", 3, Place::afterHeader}, {"iCCP", 1, Place::afterHeader},
                           {"sRGB", 2, Place::afterHeader}, {"sBIT", 4, Place::afterHeader},
                           {"bKGD", 4, Place::beforeImageData}, {"bKGD", 7, Place::beforeImageData},
                           {"tRNS", 5, Place::beforeImageData}, {"tRNS", 0, Place::beforeImageData},
                           {"hIST", 4, Place::beforeImageData}, {"pHYs", 6, Place::beforeImageData},
                           {"sPLT", 2, Place::beforeImageData}, {"oFFs", 2, Place::beforeImageData},
                           {"pCAL", 2, Place::beforeImageData}, {"sCAL", 2, Place::beforeImageData},
                           {"tIME", 2, Place::afterImageData}, {"tEXt", 2, Place::afterImageData},
                           {"zTXt", 2, Place::afterImageData}, {"iTXt", 2, Place::afterImageData},
                           {"eXIf", 2, Place::beforeImageData}, {"PLTE", 2, Place::beforeImageData},
                           {"acTL", 2, Place::afterHeader}, {"fcTL", 2, Place::afterHeader},
                           {"fdAT", 2, Place::afterImageData}, {"cICP", 2, Place::afterHeader},
                           {"prVt", 6, Place::afterImageData}};
    for (const Usual& u : usual) {
        const Format& format = kFormats[u.format];
        for (const ChunkKind& kind : chunkKinds()) {
            // Compares the text, not the pointers. A row reaches the checks below only through a
            // match, so its type must be spelled as in chunkKinds().
            if (std::string(kind.type) != u.type) continue;
            const Bytes file = withChunk(baseFile(format.png), pngtest::makeChunk(kind.type, kind.data(format.png, false)),
                                         u.place);
            const std::string what = std::string(format.name) + ", " + kind.type;
            // The streamed part is evaluated only on failure, so the additional decode that shows
            // what was printed costs nothing when the test passes.
            EXPECT_TRUE(pngdiff::libpngReadsSilently(file)) << what << pngdiff::decodeCapturing(file, true).printed;
            EXPECT_TRUE(pngdiff::takesFastPath(file)) << what;
        }
    }
}

} // namespace
