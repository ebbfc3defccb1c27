// Files of under 1 KiB that announce huge images: every loader refuses them without allocating
// anything near the announced size, whether the size is beyond the image limits or within them
// (then the data is too short to hold the image).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "files/FileData.h"
#include "loaders/BmpLoader.h"
#include "loaders/DdsLoader.h"
#include "loaders/ImageRefusal.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "loaders/TgaLoader.h"
#include "support/BmpFixture.h"
#include "support/CountingAllocator.h"
#include "support/DdsTestFile.h"
#include "support/JpegTestCodec.h"
#include "support/PngTestCodec.h"
#include "support/RefusalPrinting.h"
#include "support/TgaFixture.h"
#include "texture/Texture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Far below every announced image (the smallest is 675 MB) and above what the libraries need
// for their row buffers at the widest allowed row.
constexpr size_t kAllowedBytes = size_t(64) << 20;

// A DDS cube map has an entry of its own because it goes through other loader calls, which fill
// six faces instead of giving one image.
enum class Entry { Bmp, Tga, Dds, DdsCube, Jpeg, Png };

// One row of the table. make is a plain function pointer, so the lambdas in the table must capture
// nothing; the bytes are built when a test runs, not when the table is initialised.
struct HugeFile {
    const char* name;
    Entry entry;
    Bytes (*make)();
    ImageRefusal reason; // why the entry point refuses it
};

// A negative height marks a top-down image, as in the row with -16384. The pixel data is a token
// amount whatever the announced size.
Bytes bmp(int32_t width, int32_t height, int bits, uint32_t compression) {
    fixture::BmpFile file;
    file.width = width;
    file.height = height;
    file.bitsPerPixel = bits;
    file.compression = compression;
    if (bits <= 8) file.palette = {0xFF0000, 0x00FF00};
    file.pixels = Bytes(64, 0x11);
    // Compressed files get a complete little stream in place of the 64 plain bytes, so the
    // announced size remains the thing to refuse.
    if (compression != 0) file.pixels = {2, 1, 0, 0, 0, 1}; // a run, end of line, end of bitmap
    return file.bytes();
}

// Types 1, 2, 9, 10 and 11 are used: colour-mapped, true-colour, and the run-length forms of
// colour-mapped, true-colour and grey.
Bytes tga(int type, int width, int height, int depth) {
    fixture::TgaFile file;
    file.imageType = type;
    file.width = width;
    file.height = height;
    file.pixelDepth = depth;
    // The colour-mapped types need a map: 6 bytes at 24 bits an entry make two entries.
    if (type == 1 || type == 9) {
        file.colourMapType = 1;
        file.entrySize = 24;
        file.colourMap = Bytes(6, 0x40);
    }
    // Read as run-length data, 0x01 starts a raw packet of two pixels. At 8 bits a packet takes 3
    // bytes, so 64 bytes hold 21 whole packets, or 42 pixels; at 32 bits it takes 9 bytes, which
    // gives 7 packets and 14 pixels.
    file.pixels = Bytes(64, 0x01);
    return file.bytes();
}

// The 256 data bytes hold 32 DXT1 blocks or 16 DXT5 blocks of 4x4 pixels. A DXT1 image of 65535
// square needs 16384 x 16384 blocks of 8 bytes, which is 2 GiB.
Bytes ddsCompressed(uint32_t fourCC, uint32_t size, bool cube) {
    ddstest::Header header = ddstest::compressedHeader(fourCC, size, size, 0, 1);
    // Both capability fields are set, with all six faces announced, so the file is not refused for
    // lacking a face.
    if (cube) {
        header.caps = ddstest::kCapsCube;
        header.caps2 = ddstest::kCaps2AllFaces;
    }
    return ddstest::ddsBytes(header, ddstest::patternBytes(256));
}

// 32-bit pixels with alpha in the top byte. The 256 data bytes are 64 pixels, while 16384 square
// needs 1 GiB, and a cube map six times that.
Bytes ddsUncompressed(uint32_t size, bool cube) {
    ddstest::Header header = ddstest::uncompressedHeader(size, size, 32, ddstest::kPfRgb | ddstest::kPfAlphaPixels,
                                                         0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    if (cube) {
        header.caps = ddstest::kCapsCube;
        header.caps2 = ddstest::kCaps2AllFaces;
    }
    return ddstest::ddsBytes(header, ddstest::patternBytes(256));
}

// The sizes are 16-bit because a JPEG frame header has no more room; 65535 is the largest it can
// announce.
Bytes jpeg(uint16_t width, uint16_t height, int components, bool progressive, bool arithmetic = false) {
    return jpegtest::tinyFileAnnouncing(width, height, components, progressive, arithmetic);
}

// A real 4x4 file whose IHDR then announces width x height (with its CRC recomputed).
Bytes png(uint32_t width, uint32_t height, int colorType, int bitDepth) {
    // The 4x4 image has 16 pixels, so the encoder is given 16 samples for each channel.
    const int channels = pngtest::channelsOf(colorType);
    pngtest::Extras extras;
    // Two colours are enough because every sample is 1, which is also a valid index at a depth of
    // 1 bit.
    if (colorType == PNG_COLOR_TYPE_PALETTE) extras.palette = {{1, 2, 3}, {4, 5, 6}};
    const Bytes small = pngtest::encode({colorType, bitDepth, false}, 4, 4,
                                        std::vector<uint16_t>(16 * channels, 1), extras);
    // Rebuilds the file chunk by chunk and replaces only IHDR, so the compressed data still
    // unpacks to 4x4 pixels. For 8-bit RGB that is 4 x (1 + 12) = 52 filtered bytes, where 16384
    // square calls for 805322752.
    Bytes file = pngtest::signature();
    for (const pngtest::Chunk& chunk : pngtest::chunksOf(small)) {
        Bytes rewritten;
        if (chunk.type == "IHDR") {
            rewritten = pngtest::makeChunk("IHDR", pngtest::ihdrData(width, height, bitDepth, colorType));
        } else {
            // The 12 bytes are the chunk's length, type and CRC, 4 each, around its data; offset
            // therefore has to point at the length field. A chunk without data, such as IEND,
            // copies just these 12.
            rewritten.assign(small.begin() + chunk.offset, small.begin() + chunk.offset + 12 + chunk.length);
        }
        file.insert(file.end(), rewritten.begin(), rewritten.end());
    }
    return file;
}

// Each format has rows on both sides of the limits where it can. The limit does not follow the
// side alone: at 65535 square the DXT1 file passes it and fails for its data, while the BGRA file,
// at about 17 GB of pixels, is refused for its size. The smallest image is the 15000 square colour
// JPEG: 15000 x 15000 x 3 = 675000000 bytes. Names become test suffixes and must stay unique.
const HugeFile kHugeFiles[] = {
    {"Bmp24Bit65535Square", Entry::Bmp, [] { return bmp(65535, 65535, 24, 0); }, ImageRefusal::imageTooLarge},
    {"Bmp24Bit16384Square", Entry::Bmp, [] { return bmp(16384, 16384, 24, 0); }, ImageRefusal::dataTooShort},
    {"Bmp32BitTopDown16384Square", Entry::Bmp, [] { return bmp(16384, -16384, 32, 0); },
     ImageRefusal::dataTooShort},
    {"Bmp8Bit16384Square", Entry::Bmp, [] { return bmp(16384, 16384, 8, 0); }, ImageRefusal::dataTooShort},
    {"Bmp1Bit65535Square", Entry::Bmp, [] { return bmp(65535, 65535, 1, 0); }, ImageRefusal::imageTooLarge},
    {"BmpRle865535Square", Entry::Bmp, [] { return bmp(65535, 65535, 8, 1); }, ImageRefusal::imageTooLarge},
    {"BmpRle465535By20000", Entry::Bmp, [] { return bmp(65535, 20000, 4, 2); }, ImageRefusal::imageTooLarge},
    {"Tga24Bit65535Square", Entry::Tga, [] { return tga(2, 65535, 65535, 24); }, ImageRefusal::imageTooLarge},
    {"Tga24Bit16384Square", Entry::Tga, [] { return tga(2, 16384, 16384, 24); }, ImageRefusal::dataTooShort},
    {"TgaRle32Bit16384Square", Entry::Tga, [] { return tga(10, 16384, 16384, 32); },
     ImageRefusal::dataTooShort},
    {"TgaColourMapped16384Square", Entry::Tga, [] { return tga(1, 16384, 16384, 8); },
     ImageRefusal::dataTooShort},
    {"TgaColourMappedRle16384Square", Entry::Tga, [] { return tga(9, 16384, 16384, 8); },
     ImageRefusal::dataTooShort},
    {"TgaGreyRle65535Square", Entry::Tga, [] { return tga(11, 65535, 65535, 8); },
     ImageRefusal::imageTooLarge},
    {"DdsDxt165535Square", Entry::Dds, [] { return ddsCompressed(ddstest::kDxt1, 65535, false); },
     ImageRefusal::dataTooShort},
    {"DdsDxt516384Square", Entry::Dds, [] { return ddsCompressed(ddstest::kDxt5, 16384, false); },
     ImageRefusal::dataTooShort},
    {"DdsBgra16384Square", Entry::Dds, [] { return ddsUncompressed(16384, false); },
     ImageRefusal::dataTooShort},
    {"DdsBgra65535Square", Entry::Dds, [] { return ddsUncompressed(65535, false); },
     ImageRefusal::imageTooLarge},
    {"DdsCubeDxt116384Square", Entry::DdsCube, [] { return ddsCompressed(ddstest::kDxt1, 16384, true); },
     ImageRefusal::dataTooShort},
    {"DdsCubeBgra16384Square", Entry::DdsCube, [] { return ddsUncompressed(16384, true); },
     ImageRefusal::dataTooShort},
    {"JpegBaseline65535Square", Entry::Jpeg, [] { return jpeg(65535, 65535, 3, false); },
     ImageRefusal::badDimensions},
    {"JpegBaseline15000Square", Entry::Jpeg, [] { return jpeg(15000, 15000, 3, false); },
     ImageRefusal::dataTooShort},
    {"JpegGreyBaseline18000Square", Entry::Jpeg, [] { return jpeg(18000, 18000, 1, false); },
     ImageRefusal::dataTooShort},
    {"JpegProgressive15000Square", Entry::Jpeg, [] { return jpeg(15000, 15000, 3, true); },
     ImageRefusal::dataTooShort},
    {"JpegGreyProgressive18000Square", Entry::Jpeg, [] { return jpeg(18000, 18000, 1, true); },
     ImageRefusal::dataTooShort},
    // Arithmetic coding has no floor of bits per block: the budget for the file's size stops these.
    {"JpegArithmetic16384Square", Entry::Jpeg, [] { return jpeg(16384, 16384, 3, false, true); },
     ImageRefusal::decodingLimit},
    {"JpegArithmeticGrey18000Square", Entry::Jpeg, [] { return jpeg(18000, 18000, 1, false, true); },
     ImageRefusal::decodingLimit},
    {"JpegArithmeticProgressive16384Square", Entry::Jpeg, [] { return jpeg(16384, 16384, 3, true, true); },
     ImageRefusal::decodingLimit},
    {"PngRgb65535Square", Entry::Png, [] { return png(65535, 65535, PNG_COLOR_TYPE_RGB, 8); },
     ImageRefusal::imageTooLarge},
    {"PngRgb16384Square", Entry::Png, [] { return png(16384, 16384, PNG_COLOR_TYPE_RGB, 8); },
     ImageRefusal::dataTooShort},
    {"PngPalette1Bit18000Square", Entry::Png, [] { return png(18000, 18000, PNG_COLOR_TYPE_PALETTE, 1); },
     ImageRefusal::dataTooShort},
    {"PngGreyAlpha16384Square", Entry::Png, [] { return png(16384, 16384, PNG_COLOR_TYPE_GRAY_ALPHA, 8); },
     ImageRefusal::dataTooShort},
    {"PngRgba16Bit16384Square", Entry::Png, [] { return png(16384, 16384, PNG_COLOR_TYPE_RGB_ALPHA, 16); },
     ImageRefusal::dataTooShort},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HugeFile. Without it a failing row would be printed as raw bytes.
void PrintTo(const HugeFile& file, std::ostream* out) { *out << file.name; }

#if defined(SHADOWKIT_COUNTING_ALLOCATOR)
// Every image the entry point gives; the loaders' own objects are made before the count starts.
std::vector<std::unique_ptr<Texture>> loadThrough(Entry entry, FileData& file) {
    BmpLoader bmpLoader;
    TgaLoader tgaLoader;
    DdsLoader ddsLoader;
    JpegLoader jpegLoader;
    PngLoader pngLoader;
    std::vector<std::unique_ptr<Texture>> images;
    // Must stay after the loaders and before the switch: earlier it would count their
    // construction, later it would miss part of the load.
    countingallocator::reset();
    switch (entry) {
    // The returned pointer is owned by the vector from here on. A refusal still adds an entry, a
    // null one, which the test checks.
    case Entry::Bmp: images.emplace_back(bmpLoader.load(&file)); break;
    case Entry::Tga: images.emplace_back(tgaLoader.load(&file)); break;
    case Entry::Dds: images.emplace_back(ddsLoader.load(&file)); break;
    case Entry::Jpeg: images.emplace_back(jpegLoader.load(&file)); break;
    case Entry::Png: images.emplace_back(pngLoader.load(&file)); break;
    case Entry::DdsCube: {
        Texture* faces[6] = {};
        // The faces are taken over only when the call succeeds; a refused cube map leaves the
        // vector empty.
        if (ddsLoader.loadCubeMap(&file, faces))
            for (Texture* face : faces) images.emplace_back(face);
        break;
    }
    }
    return images;
}
#endif

// The reason the entry point gives for refusing the file; none when it took it.
ImageRefusal refusalThrough(Entry entry, FileData& file) {
    // Each loader and decode result is a temporary, so an image that was decoded after all is gone
    // once its refusal has been copied out.
    switch (entry) {
    case Entry::Bmp: return BmpLoader().decode(&file).refusal;
    case Entry::Tga: return TgaLoader().decode(&file).refusal;
    case Entry::Dds: return DdsLoader().decode(&file).refusal;
    case Entry::Jpeg: return JpegLoader().decode(&file).refusal;
    case Entry::Png: return PngLoader().decode(&file).refusal;
    case Entry::DdsCube: {
        Texture* faces[6] = {};
        const ImageRefusal refusal = DdsLoader().decodeCubeMap(&file, faces);
        // Takes ownership of each face for one turn of the loop, which frees it; a null face costs
        // nothing.
        for (Texture* face : faces) std::unique_ptr<Texture> owned(face);
        return refusal;
    }
    }
    // The switch returns for each Entry value; this gives the function a result on the remaining
    // path.
    return ImageRefusal::none;
}

// Holds no state; both tests below run once for each row of kHugeFiles.
class ResourceLimits : public testing::TestWithParam<HugeFile> {};

// The row's reason, so that a row cannot pass for an unrelated refusal.
TEST_P(ResourceLimits, HugeImageFromATinyFileIsRefusedForItsReason) {
    const HugeFile& c = GetParam();
    const Bytes bytes = c.make();
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<FileData> file = fixture::fileOf(bytes, bytes.size());
    // GoogleTest allows one stderr capture at a time, so nothing between this call and its partner
    // below may return early.
    testing::internal::CaptureStderr(); // the image libraries' own warnings
    const ImageRefusal given = refusalThrough(c.entry, *file);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(given, c.reason);
}

TEST_P(ResourceLimits, HugeImageFromATinyFileIsRefusedWithoutAHugeAllocation) {
#if !defined(SHADOWKIT_COUNTING_ALLOCATOR)
    // Without the counting allocator there are no figures to check; the test above still covers
    // the refusal.
    GTEST_SKIP() << "the sanitizer's allocator replaces the counting one";
#else
    const HugeFile& c = GetParam();
    const Bytes bytes = c.make();
    ASSERT_FALSE(bytes.empty());
    // Keeps the rows honest: with so small an input, a large allocation can only come from the
    // announced size.
    ASSERT_LT(bytes.size(), 1024u);
    std::unique_ptr<FileData> file = fixture::fileOf(bytes, bytes.size());

    testing::internal::CaptureStderr(); // the image libraries' own warnings
    const std::vector<std::unique_ptr<Texture>> images = loadThrough(c.entry, *file);
    // Read before the captured text is fetched, since building that string would allocate too. The
    // capture itself began before the count was reset in loadThrough().
    const countingallocator::Figures used = countingallocator::figures();
    testing::internal::GetCapturedStderr();

    // One null entry for a plain image, none for a cube map; six faces that loaded would fail
    // here.
    for (const std::unique_ptr<Texture>& image : images) EXPECT_EQ(image, nullptr);
    // The first bound catches a single big request even if it is freed at once, the second catches
    // many small ones that add up. Both are 64 MiB, about a tenth of the smallest announced image.
    EXPECT_LT(used.largestRequest, kAllowedBytes);
    EXPECT_LT(used.peakHeldGrowth, kAllowedBytes);
#endif
}

INSTANTIATE_TEST_SUITE_P(Files, ResourceLimits, testing::ValuesIn(kHugeFiles),
                         [](const testing::TestParamInfo<HugeFile>& info) { return std::string(info.param.name); });

} // namespace
