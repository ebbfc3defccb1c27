// Writes the fuzz targets' seed corpora: small valid files of each kind, made with the test
// suites' own fixture writers and the real encoders. Usage: shadowkit_fuzz_seeds OUTPUT_DIR;
// OUTPUT_DIR/<target>/ receives that target's seeds.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TextureImageInput.h"
#include "loaders/BmpWriter.h"
#include "shadow/MeshShapes.h"
#include "support/BmpFixture.h"
#include "support/DdsTestFile.h"
#include "support/InflateDifferenceCases.h"
#include "support/JpegTestCodec.h"
#include "support/PngTestCodec.h"
#include "support/RarFixture.h"
#include "support/RarReplyFixture.h"
#include "support/TgaFixture.h"
#include "support/ZipFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The folder of one fuzz target's seeds. Whoever writes through it need not check anything: a
// write that fails ends the whole program with status 1, so a run that ends with status 0 has
// reported no failed seed.
class SeedFolder {
public:
    SeedFolder(const std::filesystem::path& root, const char* target) : folder_(root / target) {
        // Makes the missing parents too, so the output root need not exist beforehand, and accepts
        // a folder that is already there. Files of an earlier run are replaced name by name; one
        // whose name is no longer written stays.
        std::filesystem::create_directories(folder_);
    }
    void write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A failed open leaves the stream in its failed state, which the write does not clear, so
        // this one check reports both.
        if (!out) {
            std::fprintf(stderr, "cannot write seed %s\n", (folder_ / name).c_str());
            std::exit(1);
        }
    }
    // Copies by length rather than up to a terminator, so zero bytes inside the string reach the
    // file.
    void write(const std::string& name, const std::string& bytes) const {
        write(name, Bytes(bytes.begin(), bytes.end()));
    }

private:
    std::filesystem::path folder_;
};

// Repeatable filler: byte i is i * 37 + i / 7 modulo 256, so byte 7 is 259 + 1 = 260, stored as 4.
// The second term keeps the pattern from repeating every 256 bytes: byte 256 is 36 where byte 0 is
// 0.
Bytes gradient(uint32_t width, uint32_t height, int components) {
    Bytes pixels(size_t(width) * height * components);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + i / 7);
    return pixels;
}

// One sample per element, not yet packed, each below 2 to the power of bitDepth so that it fits
// the depth it is encoded at. At depth 2 the first four are 13, 7932, 15851 and 23770 modulo 4,
// that is 1, 0, 3, 2.
std::vector<uint16_t> samplesOf(uint32_t width, uint32_t height, int channels, int bitDepth) {
    std::vector<uint16_t> samples(size_t(width) * height * channels);
    const uint32_t limit = bitDepth == 16 ? 65536 : (1u << bitDepth);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t((i * 7919 + 13) % limit);
    return samples;
}

std::vector<std::pair<std::string, Bytes>> bmpSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.push_back({"rgb24.bmp", encodeBmp(5, 3, gradient(5, 3, 3).data())});
    for (int bits : {1, 2, 4, 8}) {
        fixture::BmpFile file;
        file.width = 7;
        file.height = 2;
        file.bitsPerPixel = bits;
        // At most 16 colours, even at 8 bits, where 256 are possible. The 8-bit file's pixel bytes
        // begin 0, 37, 74, so it also holds indices past the end of its palette.
        for (int i = 0; i < (1 << bits) && i < 16; ++i) file.palette.push_back(0x102030u * uint32_t(i + 1));
        // BMP rows are padded to a multiple of four bytes: 7 pixels take 4 bytes at 1, 2 and 4
        // bits (28 + 31 = 59, one 32-bit word) and 8 bytes at 8 bits (56 + 31 = 87, two words).
        const size_t rowBytes = ((size_t(file.width) * bits + 31) / 32) * 4;
        file.pixels = gradient(uint32_t(rowBytes), 2, 1);
        seeds.push_back({"palette" + std::to_string(bits) + ".bmp", file.bytes()});
    }
    fixture::BmpFile rgba;
    rgba.width = 2;
    rgba.height = -2; // top-down
    rgba.bitsPerPixel = 32;
    rgba.pixels = gradient(2, 2, 4);
    seeds.push_back({"topdown32.bmp", rgba.bytes()});

    // The stream below puts four pixels, then three literal ones, in the first row; the literal
    // run has an odd length and so carries a padding byte. The delta of 1 and 1 moves from column
    // 7 to column 8 of the next row, the end of line goes on to the third, and three more pixels
    // follow there.
    fixture::BmpFile rle8;
    rle8.width = 8;
    rle8.height = 3;
    rle8.bitsPerPixel = 8;
    rle8.compression = 1;
    rle8.palette = {0xFF0000, 0x00FF00, 0x0000FF};
    // Run, absolute run, delta, end of line, end of bitmap.
    rle8.pixels = {4, 1, 0, 3, 0, 1, 2, 0, 0, 2, 1, 1, 0, 0, 3, 2, 0, 1};
    seeds.push_back({"rle8.bmp", rle8.bytes()});

    // Keeps the size and palette of the 8-bit file. Here one byte holds two pixels: 6, 0x12 is a
    // run of six that alternates 1, 2, and the literal run of four fits in two bytes, an even
    // number, so no padding follows it.
    fixture::BmpFile rle4 = rle8;
    rle4.bitsPerPixel = 4;
    rle4.compression = 2;
    rle4.pixels = {6, 0x12, 0, 4, 0x01, 0x20, 0, 0, 5, 0x21, 0, 1};
    seeds.push_back({"rle4.bmp", rle4.bytes()});
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> tgaSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    for (int depth : {15, 16, 24, 32}) {
        fixture::TgaFile file;
        file.width = 3;
        file.height = 2;
        file.pixelDepth = depth;
        // The low four bits of the descriptor count the alpha bits of a pixel: only the 32-bit
        // file declares any, and the 16-bit one leaves its top bit undeclared.
        file.descriptor = depth == 32 ? 8 : 0;
        // Whole bytes per pixel, rounded up: 15 and 16 bits both take 2, 24 takes 3 and 32 takes
        // 4.
        file.pixels = gradient(3, 2, (depth + 7) / 8);
        seeds.push_back({"truecolour" + std::to_string(depth) + ".tga", file.bytes()});
    }
    fixture::TgaFile grey;
    grey.imageType = 3;
    grey.pixelDepth = 8;
    grey.width = 4;
    grey.descriptor = 0x20; // top-left origin
    // The id field lies between the header and the data, so a reader that does not step over its
    // four bytes takes them for pixels.
    grey.id = {'s', 'e', 'e', 'd'};
    grey.pixels = gradient(4, 1, 1);
    seeds.push_back({"grey-topleft.tga", grey.bytes()});

    fixture::TgaFile mapped;
    mapped.colourMapType = 1;
    mapped.imageType = 1;
    mapped.entrySize = 24;
    mapped.pixelDepth = 8;
    mapped.width = 4;
    // Four entries of three bytes, to agree with the entry size of 24 bits; the indices 0 to 3 use
    // each of them once.
    mapped.colourMap = gradient(4, 1, 3);
    mapped.pixels = {0, 1, 2, 3};
    seeds.push_back({"colourmapped.tga", mapped.bytes()});

    fixture::TgaFile rle = mapped;
    rle.imageType = 9;
    rle.pixels = {0x82, 1, 0x00, 3}; // a run of three, then one raw
    seeds.push_back({"colourmapped-rle.tga", rle.bytes()});

    // The packets must add up to the width: 0x81 repeats one three-byte pixel twice and 0x02
    // brings three raw ones, 2 + 3 = 5. The low seven bits of a packet byte hold the count less
    // one.
    fixture::TgaFile rleRgb;
    rleRgb.imageType = 10;
    rleRgb.width = 5;
    rleRgb.pixels = {0x81, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    seeds.push_back({"truecolour-rle.tga", rleRgb.bytes()});

    // The id field and the top-left origin carry over from the plain grey file; 0x83 is a single
    // run of four, the full width.
    fixture::TgaFile rleGrey = grey;
    rleGrey.imageType = 11;
    rleGrey.pixels = {0x83, 200};
    seeds.push_back({"grey-rle.tga", rleGrey.bytes()});
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> ddsSeeds() {
    using namespace ddstest;
    std::vector<std::pair<std::string, Bytes>> seeds;
    const struct {
        const char* name;
        uint32_t fourCC;
        uint32_t blockBytes;
    } compressed[] = {{"dxt1", kDxt1, 8}, {"dxt3", kDxt3, 16}, {"dxt5", kDxt5, 16}};
    // A level smaller than 4x4 still takes a whole block, hence seven blocks for the 8, 4, 2 and 1
    // pixel levels: 56 bytes for DXT1 and 112 for the other two. The header's size counts the top
    // level alone.
    for (const auto& format : compressed) {
        // 8x8 with its four levels: 4 + 1 + 1 + 1 blocks.
        const Header header = compressedHeader(format.fourCC, 8, 8, 4 * format.blockBytes, 4);
        seeds.push_back({std::string(format.name) + "-mips.dds", ddsBytes(header, patternBytes(7 * format.blockBytes))});
    }
    // Nine bytes of pixels per row, padded here to 12, give 24 bytes for the two rows. The file
    // with an explicit pitch further down holds the same size of image with unpadded rows.
    seeds.push_back({"bgr24.dds", ddsBytes(uncompressedHeader(3, 2, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0),
                                           patternBytes(3 * 4 * 2))});
    seeds.push_back({"bgra32.dds", ddsBytes(uncompressedHeader(2, 2, 32, kPfRgb | kPfAlphaPixels, 0xFF0000,
                                                               0xFF00, 0xFF, 0xFF000000),
                                            patternBytes(16))});
    // The same layout as the file before it, but with no alpha mask or flag, so the fourth byte of
    // each pixel has no declared meaning.
    seeds.push_back({"bgrx32.dds", ddsBytes(uncompressedHeader(2, 2, 32, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0),
                                            patternBytes(16))});
    seeds.push_back({"rgb565.dds", ddsBytes(uncompressedHeader(4, 2, 16, kPfRgb, 0xF800, 0x7E0, 0x1F, 0),
                                            patternBytes(16))});
    seeds.push_back({"argb1555.dds", ddsBytes(uncompressedHeader(4, 2, 16, kPfRgb | kPfAlphaPixels, 0x7C00,
                                                                 0x3E0, 0x1F, 0x8000),
                                              patternBytes(16))});
    seeds.push_back({"luminance8.dds", ddsBytes(uncompressedHeader(4, 4, 8, kPfLuminance, 0xFF, 0, 0, 0),
                                                patternBytes(16))});
    seeds.push_back({"alpha8.dds", ddsBytes(uncompressedHeader(4, 4, 8, kPfAlpha, 0, 0, 0, 0xFF), patternBytes(16))});
    Header pitched = uncompressedHeader(3, 2, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0);
    pitched.flags |= kFlagPitch;
    // States that rows are tightly packed: 2 * 9 = 18 bytes for the top level, then 3 for the
    // single pixel of the second.
    pitched.pitch = 9;
    pitched.mipMapCount = 2;
    seeds.push_back({"bgr24-pitch-mips.dds", ddsBytes(pitched, patternBytes(18 + 3))});
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> ddsCubeSeeds() {
    using namespace ddstest;
    std::vector<std::pair<std::string, Bytes>> seeds;
    Header dxt = compressedHeader(kDxt1, 4, 4, 8, 1);
    dxt.caps = kCapsCube;
    dxt.caps2 = kCaps2AllFaces;
    seeds.push_back({"cube-dxt1.dds", ddsBytes(dxt, patternBytes(6 * 8))});
    // Each face stores all its levels before the next face begins: 4 + 1 blocks of 16 bytes, 80 a
    // face. Only the faces named in caps2 are stored, so the data is 240 bytes; changing the set
    // of faces means changing the factor 3 below.
    Header dxt5 = compressedHeader(kDxt5, 8, 8, 64, 2);
    dxt5.caps = kCapsCube;
    dxt5.caps2 = 0x200 | 0x400 | 0x1000 | 0x8000; // three faces
    seeds.push_back({"cube-dxt5-three-faces.dds", ddsBytes(dxt5, patternBytes(3 * 5 * 16))});
    // The rows are padded as in the flat 24-bit file: 6 bytes become 8, two rows make 16 a face.
    Header bgr = uncompressedHeader(2, 2, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0);
    bgr.caps = kCapsCube;
    bgr.caps2 = kCaps2AllFaces;
    seeds.push_back({"cube-bgr24.dds", ddsBytes(bgr, patternBytes(6 * 2 * 8))});
    Header bgra = uncompressedHeader(2, 2, 32, kPfRgb | kPfAlphaPixels, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    bgra.caps = kCapsCube;
    bgra.caps2 = kCaps2AllFaces;
    // Two levels a face, 16 bytes for 2x2 and 4 for 1x1, which gives the 20 below.
    bgra.mipMapCount = 2;
    seeds.push_back({"cube-bgra32-mips.dds", ddsBytes(bgra, patternBytes(6 * 20))});
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> jpegSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    jpegtest::EncodeOptions progressive;
    progressive.progressive = true;
    jpegtest::EncodeOptions full;
    full.fullChroma = true;
    full.quality = 50;
    seeds.push_back({"colour.jpg", jpegtest::encode(gradient(16, 8, 3).data(), 16, 8, 3)});
    seeds.push_back({"grey.jpg", jpegtest::encode(gradient(9, 9, 1).data(), 9, 9, 1)});
    // 17x5 is no multiple of the 8x8 JPEG block in either direction, so the decoder has to crop
    // the last blocks; the 9x9 grey file does the same.
    seeds.push_back({"progressive.jpg", jpegtest::encode(gradient(17, 5, 3).data(), 17, 5, 3, progressive)});
    seeds.push_back({"full-chroma.jpg", jpegtest::encode(gradient(8, 16, 3).data(), 8, 16, 3, full)});
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> pngSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    // The bit depths PNG allows for each colour type. With and without interlacing they make 30
    // files.
    const struct {
        int colorType;
        std::vector<int> depths;
    } kinds[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
                 {PNG_COLOR_TYPE_RGB, {8, 16}},
                 {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
                 {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
                 {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}}};
    for (const auto& kind : kinds) {
        for (int depth : kind.depths) {
            for (bool interlaced : {false, true}) {
                pngtest::Extras extras;
                if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
                    for (int i = 0; i < (1 << depth) && i < 16; ++i)
                        extras.palette.push_back(png_color{uint8_t(i * 16), uint8_t(255 - i * 8), uint8_t(i * 3)});
                    // Shorter than the palette on purpose of the format: PNG lets the alpha list
                    // stop early, and the entries past it are opaque.
                    if (depth == 8) extras.paletteAlpha = {0, 128, 255};
                }
                const int paletteSize = int(extras.palette.size());
                std::vector<uint16_t> samples = samplesOf(5, 4, pngtest::channelsOf(kind.colorType), depth);
                // Keeps each index inside the palette. It matters at depth 8, where samples reach
                // 255 but the palette has 16 entries; at the lower depths the samples are already
                // in range. The test also avoids a division by zero for the types without a
                // palette.
                if (paletteSize > 0)
                    for (uint16_t& index : samples) index = uint16_t(index % paletteSize);
                // The search for the plain RGB file below relies on this form: colour type 2 at
                // depth 8 without interlacing is type2-8.png. If the form changes, that search
                // must follow, or the metadata file is built from nothing.
                const std::string name = "type" + std::to_string(kind.colorType) + "-" + std::to_string(depth) +
                                         (interlaced ? "-interlaced" : "") + ".png";
                seeds.push_back({name, pngtest::encode({kind.colorType, depth, interlaced}, 5, 4, samples, extras)});
            }
        }
    }
    // Metadata as encoders write it, before and after the image data: what libpng judges for the
    // fast path.
    Bytes plain;
    // Takes a copy, not a reference: the push at the end of this function may move the elements of
    // the list.
    for (const auto& [name, bytes] : seeds)
        if (name == "type2-8.png") plain = bytes;
    const auto chunk = [](const char* type, const std::string& data) {
        return pngtest::makeChunk(type, Bytes(data.begin(), data.end()));
    };
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, since a plain literal would end at the first one and
    // leave the gamma chunk empty. Numbers are big-endian: 0xb18f is 45455, a gamma of 0.45455
    // times 100000. The three sBIT bytes, one per channel, fit only an RGB image such as the one
    // chosen above.
    std::vector<Bytes> before = {chunk("gAMA", "\0\0\xb1\x8f"s),
                                 chunk("cHRM", "\0\0\x7a\x26\0\0\x80\x84\0\0\xfa\0\0\0\x80\xe8"
                                               "\0\0\x75\x30\0\0\xea\x60\0\0\x3a\x98\0\0\x17\x70"s),
                                 chunk("sBIT", "\x08\x08\x08"s),
                                 chunk("iTXt", "XML:com.adobe.xmp\0\0\0en\0\0<x/>"s),
                                 chunk("eXIf", "MM\0*\0\0\0\x08\0\0"s),
                                 chunk("acTL", "\0\0\0\x01\0\0\0\0"s),
                                 chunk("cICP", "\x01\x0d\0\x01"s)};
    // The compressed text is a complete zlib stream of no data: two header bytes, an empty final
    // block and the checksum 1.
    std::vector<Bytes> after = {chunk("tIME", "\x07\xe6\x0c\x16\x09\x1e\0"s),
                                chunk("tEXt", "Comment\0after"s),
                                chunk("zTXt", "Comment\0\0\x78\x9c\x03\0\0\0\0\x01"s)};
    seeds.push_back({"metadata.png", pngtest::withChunksInserted(plain, before, after)});
    return seeds;
}

// A negative selector writes the seeds as they are; any other is put before each file as a single
// byte, so it must fit in 0 to 255.
void writeAll(const SeedFolder& folder, const std::vector<std::pair<std::string, Bytes>>& seeds,
              int selector = -1) {
    for (const auto& [name, bytes] : seeds) {
        if (selector < 0) {
            folder.write(name, bytes);
            continue;
        }
        // The braces matter: they make a vector of one byte with this value, where parentheses
        // would make one of that many zero bytes.
        Bytes prefixed{uint8_t(selector)};
        prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
        folder.write(name, prefixed);
    }
}

// The first byte of a texture-image input picks the extension and the road (TextureImageInput.h).
void writeTextureImageSeeds(const std::filesystem::path& root) {
    using textureimageinput::selector;
    // The selector comes from the header named above rather than from numbers written here, so the
    // prefix follows that header's encoding. The file bytes are the same ones the single-format
    // folders get without a prefix.
    const SeedFolder folder(root, "texture_image");
    writeAll(folder, bmpSeeds(), selector("bmp", false));
    writeAll(folder, tgaSeeds(), selector("tga", false));
    writeAll(folder, ddsSeeds(), selector("dds", true));
    writeAll(folder, jpegSeeds(), selector("jpg", false));
    writeAll(folder, pngSeeds(), selector("png", true));
}

void writeFileDataSeeds(const std::filesystem::path& root) {
    const SeedFolder folder(root, "filedata");
    // Mixes both line endings, an empty line and a last line that no line ending closes.
    folder.write("lines.txt", std::string("first line\r\nsecond\nthird\r\n\r\nlast") + std::string(16, '\x05'));
    folder.write("binary.bin", gradient(64, 1, 1));
    folder.write("empty-data", Bytes(8, 0x01));
}

void writeZipSeeds(const std::filesystem::path& root) {
    using namespace zipfixture;
    const SeedFolder folder(root, "zip");
    folder.write("stored.zip", zipOf({stored("Textures/oak.bmp", sampleText(40))}));
    // The second member is a directory entry: a name that ends in a slash, and no data.
    folder.write("deflated.zip", zipOf({deflated("a.txt", sampleText(300)), stored("b/", "")}));
    Layout layout({deflated("One.TGA", sampleText(100, 2)), stored("two.png", sampleText(10, 3))});
    layout.archiveComment = "comment";
    layout.prefix = "self-extracting stub";
    folder.write("comment-prefix.zip", build(layout));
    Member descriptor = deflated("descriptor.bin", sampleText(200, 4));
    descriptor.zeroLocalSizes = true;
    Member extra = stored("extra.txt", "with an extra field");
    // One extra block: id 0x5455 and length 5, both little-endian, then five bytes, 4 + 5 = 9 in
    // all. The length is passed because the literal holds zero bytes.
    extra.extra = std::string("\x55\x54\x05\x00\x01\x00\x00\x00\x00", 9);
    extra.comment = "member comment";
    folder.write("descriptor-extra.zip", zipOf({descriptor, extra}));
    Member zip64 = deflated("zip64.txt", sampleText(150, 5));
    zip64.zip64 = true;
    // A ZIP64 member and an ordinary one share the directory, so a reader has to decide for each
    // record whether the 64-bit fields apply.
    Layout zip64Layout({zip64, stored("plain.txt", "plain")});
    zip64Layout.zip64End = true;
    folder.write("zip64.zip", build(zip64Layout));
    // Offsets that do not count the stub before them.
    folder.write("stub-unadjusted.zip", "MZ stub" + build(zip64Layout));
}

// The sound streams of the inflate-difference tests, stored and dynamic blocks one after another
// with headers that no common encoder writes: one bit from each listed kind. ISA-L's listed kinds
// themselves for the PNG target (which streams every input through ISA-L too), and photo-like
// files (a megabyte and 270 KB of rows that compress about 2:1), which the loader itself streams
// through ISA-L, kept under libFuzzer's 1 MiB input limit.
void writeInflateSeeds(const std::filesystem::path& root) {
    const SeedFolder png(root, "png"), zip(root, "zip");
    int index = 0;
    for (const testsupport::InflateDifferenceCase& c : testsupport::inflateDifferenceCases()) {
        // Skipped cases do not advance the index, so the numbers have no gaps, and a number names
        // the same case in both folders.
        if (!c.zlibReadsIt || c.outputBytes < 2) continue;
        const std::string name = "inflate-" + std::to_string(index++);
        png.write(name + ".png", testsupport::pngOf(c));
        zip.write(name + ".zip", testsupport::zipOf(c));
    }
    // Counting starts again, but the different prefix keeps these files from overwriting the ones
    // above.
    index = 0;
    for (const testsupport::InflateDifferenceCase& c : testsupport::isalDifferenceCases())
        if (!c.firstBlock) png.write("inflate-isal-" + std::to_string(index++) + ".png", testsupport::pngOf(c));
    for (int colorType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB}) {
        const uint32_t width = colorType == PNG_COLOR_TYPE_GRAY ? 1024 : 300, height = width;
        const int channels = pngtest::channelsOf(colorType);
        std::vector<uint16_t> samples(size_t(width) * height * size_t(channels));
        // A fixed start value and unsigned wrap-around give the same noise on each run. The top
        // three bits are used because the low bits of such a generator repeat after short periods.
        uint32_t noise = 7;
        for (size_t i = 0; i < samples.size(); ++i) {
            noise = noise * 1103515245u + 12345u;
            // Dividing by the channel count gives all channels of a pixel the same column. The sum
            // wraps at a byte: column 255 with noise 7 is 262, stored as 6.
            samples[i] = uint16_t((i / size_t(channels) % width + (noise >> 29)) & 0xff); // a ramp and 3 bits of noise
        }
        png.write("photo-" + std::to_string(colorType) + ".png",
                  pngtest::encode({colorType, 8, false}, width, height, samples));
    }
}

void writeRarSeeds(const std::filesystem::path& root) {
    using namespace rarfixture;
    const SeedFolder folder(root, "rar");
    folder.write("stored.rar", archive({file("Textures/oak.bmp", "bitmap bytes"), file("readme.txt", "hello")}));
    folder.write("directory.rar", archive({directory("Textures"), file("Textures\\a.tga", std::string(64, 'x'))}));
    // Followed by a plain member, so a listing has to go on past the encrypted one, and extracting
    // by name can meet both outcomes.
    Member encrypted = file("secret.txt", "hidden");
    encrypted.flags = kFileEncrypted;
    folder.write("encrypted.rar", archive({encrypted, file("plain.txt", "plain")}));
    // In a solid archive the second member can be decoded only after the first, the case
    // RarArchiveReader::passMember decodes data for.
    folder.write("solid-noend.rar", archive({file("s1", "solid one"), file("s2", "solid two")}, kArchiveSolid, false));
}

// Helper replies behind the target's two leading bytes: the kind (0 listing, 1 member) and
// the size of the pieces the reply is read in.
void writeRarReplySeeds(const std::filesystem::path& root) {
    const SeedFolder folder(root, "rar_reply");
    // The explicit length of 2 is needed because the first byte is zero; without it the string
    // would be empty.
    folder.write("listing", std::string("\x00\x07", 2) + replyfixture::listing({"Textures/oak.bmp", "readme.txt"}));
    folder.write("member", std::string("\x01\xFF", 2) + replyfixture::member("member bytes"));
    // The frame announces 5 bytes, the length of the text after it, and no CRC-32. Read in pieces
    // of 3, the reply splits in places that do not match its frames.
    folder.write("member-unchecked", std::string("\x01\x03", 2) + replyfixture::magic() +
                 replyfixture::dataFrame(5, false, 0) + "bytes" + replyfixture::dataEnd());
}

// OBJ text of the project's own test shapes, closed and refused, and a few forms the shapes
// do not use (a quad, relative indices, texture and normal indices).
std::string objText(const shadow::TriangleMesh& mesh) {
    std::string text;
    char line[96];
    for (const Vector3& p : mesh.positions) {
        // Nine significant digits are enough to read any 32-bit float back unchanged. The longest
        // such number has 15 characters, so three of them fit the buffer.
        std::snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", p.x, p.y, p.z);
        text += line;
    }
    for (const shadow::Triangle& t : mesh.triangles) {
        // OBJ counts vertices from 1, the mesh from 0: the triangle 0, 1, 2 becomes f 1 2 3.
        std::snprintf(line, sizeof line, "f %d %d %d\n", t.index[0] + 1, t.index[1] + 1, t.index[2] + 1);
        text += line;
    }
    return text;
}

void writeObjSeeds(const std::filesystem::path& root) {
    const SeedFolder folder(root, "obj");
    folder.write("cube.obj", objText(shadow::makeCube(0.7f)));
    folder.write("sphere.obj", objText(shadow::makeSphere(0.8f, 8, 4)));
    folder.write("knot.obj", objText(shadow::makeTorusKnot(1, 16, 4)));
    folder.write("holed_sphere.obj", objText(shadow::makeSphereWithHole(0.8f, 8, 4)));
    folder.write("finned_cube.obj", objText(shadow::makeCubeWithFin(0.7f)));
    // Negative indices count back from the latest vertex: after four vertices, -1 -2 -3 means 4, 3
    // and 2.
    folder.write("forms.obj", "o quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n"
                              "f 1/1/1 2/1/1 3/1/1 4/1/1\nf -1 -2 -3\nf 1//1 3//1 4//1\n");
    // A convex hexagon (a fan), an L (ears) and text the reading refuses.
    folder.write("polygons.obj", "v 0 0 0\nv 2 0 0\nv 3 1 0\nv 2 2 0\nv 0 2 0\nv -1 1 0\nf 1 2 3 4 5 6\n"
                                 "v 1 1 0\nv 1 0 0\nf 1 8 7 5 6\n");
    // Each part breaks a different rule: 1e39 exceeds the largest float, a lone carriage return
    // ends a line, and a comma stands for the decimal point. 4294967299 is 2 to the power of 32
    // plus 3, which would pass for vertex 3 if cut to 32 bits. The last face has a corner of four
    // parts, the index 0, and one that reaches back before the first vertex.
    folder.write("refused.obj", "v nan 0 0\r\nv 1e39 0 0\rv 1,5 0 0\nf 1 2 4294967299\nf 1/2/3/4 0 -9\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    writeAll(SeedFolder(root, "bmp"), bmpSeeds());
    writeAll(SeedFolder(root, "tga"), tgaSeeds());
    writeAll(SeedFolder(root, "dds"), ddsSeeds());
    writeAll(SeedFolder(root, "dds_cube"), ddsCubeSeeds());
    writeAll(SeedFolder(root, "jpeg"), jpegSeeds());
    writeAll(SeedFolder(root, "png"), pngSeeds());
    // Adds to the png folder filled just above and to the zip folder filled below; the inflate and
    // photo prefixes keep the names apart, so the order of these calls does not matter.
    writeInflateSeeds(root);
    writeTextureImageSeeds(root);
    writeFileDataSeeds(root);
    writeZipSeeds(root);
    writeRarSeeds(root);
    writeRarReplySeeds(root);
    writeObjSeeds(root);
    return 0;
}
