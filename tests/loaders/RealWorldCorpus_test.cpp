// Real images from other decoders' test folders (the corpus's realworld/ folder), each read by
// the loader of its format and compared with ImageMagick's decode, or refused for the reason
// its row gives. Every file not listed must give ImageMagick's pixels exactly.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CorpusConformance.h"
#include "loaders/BmpLoader.h"
#include "loaders/DdsLoader.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "loaders/TgaLoader.h"
#include "support/TestPaths.h"

namespace {

using corpus::Exception;
using corpus::Expect;

// 16-bit samples keep their high byte; ImageMagick rounds them to 8 bits.
constexpr const char* kHighByte = "16-bit samples: the high byte, ImageMagick rounds";
// ImageMagick converts a file with gAMA 1.0 to sRGB; the loader applies no gamma.
constexpr const char* kNoGamma = "gAMA 1.0: the loader applies no gamma, ImageMagick does";
// ImageMagick 6.9's DDS reader takes every 32-bit layout as BGRA; the corpus's SOURCES.md has
// these checked against Pillow or nvdecompress.
constexpr const char* kMagickSwapsMasks = "RGB channel masks: ImageMagick reads them as BGR";
constexpr const char* kMagickCannotRead = "a layout ImageMagick 6.9 does not read";

constexpr magick::CompareMode kMirrored{false, true};
constexpr magick::CompareMode kColourOnly{true, false};
constexpr magick::CompareMode kAlphaOnly{false, false, true};
constexpr magick::CompareMode kTopDown{false, false, false, true};
constexpr magick::CompareMode kAsStored{false, false, false, false, true};

const Exception kBmp[] = {
    {"realworld/bmp/image-rs/Core_1_Bit.bmp", Expect::Refused, "OS/2 1.x info header (12 bytes)"},
    {"realworld/bmp/image-rs/Core_4_Bit.bmp", Expect::Refused, "OS/2 1.x info header (12 bytes)"},
    {"realworld/bmp/image-rs/Info_A8_R8_G8_B8.bmp",
     Expect::MatchesMagick, "the fourth byte is kept as alpha", nullptr, 0, kColourOnly},
    {"realworld/bmp/image-rs/Info_A8_R8_G8_B8_Top_Down.bmp",
     Expect::MatchesMagick, "the fourth byte is kept as alpha", nullptr, 0, kColourOnly},
    {"realworld/bmp/image-rs/Info_X1_R5_G5_B5.bmp", Expect::Refused, "16 bits per pixel"},
    {"realworld/bmp/image-rs/Info_X1_R5_G5_B5_Top_Down.bmp", Expect::Refused, "16 bits per pixel"},
    {"realworld/bmp/image-rs/V3_A1_R5_G5_B5.bmp", Expect::Refused, "v3 info header (56 bytes)"},
    {"realworld/bmp/image-rs/V3_A1_R5_G5_B5_Top_Down.bmp", Expect::Refused, "v3 info header (56 bytes)"},
    {"realworld/bmp/image-rs/V4_A8_R8_G8_B8.bmp", Expect::Refused, "v4 info header (108 bytes)"},
    {"realworld/bmp/image-rs/V4_R5_G6_B5.bmp", Expect::Refused, "v4 info header (108 bytes)"},
    {"realworld/bmp/image-rs/V5_A1_R5_G5_B5.bmp", Expect::Refused, "v5 info header (124 bytes)"},
    {"realworld/bmp/image-rs/V5_A8_R8_G8_B8_Rgb_BadMask.bmp", Expect::Refused, "v5 info header (124 bytes)"},
    {"realworld/bmp/pillow/1.bmp", Expect::Refused, "v4 info header (108 bytes)"},
    {"realworld/bmp/pillow/clipboard.bmp", Expect::Refused, "not a BMP with the 54-byte headers"},
    {"realworld/bmp/pillow/rgb32bf-abgr.bmp", Expect::Refused, "v5 info header (124 bytes)"},
    {"realworld/bmp/wuffs/bricks-gray.bmp", Expect::Refused, "v4 info header (108 bytes)"},
    {"realworld/bmp/wuffs/hippopotamus.bmp", Expect::Refused, "v5 info header (124 bytes)"},
    {"realworld/bmp/wuffs/pjw-thumbnail.bmp", Expect::Refused, "v5 info header (124 bytes)"},
    {"realworld/bmp/xgoimage/colormap-251.bmp", Expect::Refused, "v5 info header (124 bytes)"},
    {"realworld/bmp/xgoimage/yellow_rose-small-v5.bmp", Expect::Refused, "v5 info header (124 bytes)"},
    {"realworld/bmp/xgoimage/yellow_rose-small.bmp",
     Expect::MatchesMagick, "the fourth byte is kept as alpha", nullptr, 0, kColourOnly},
};

const Exception kTga[] = {
    {"realworld/tga/gdk-pixbuf/gtk-logo-cmap-8bpp-top-right.tga",
     Expect::MatchesMagick, "the right-to-left bit is not honoured", nullptr, 0, kMirrored},
    {"realworld/tga/gdk-pixbuf/gtk-logo-gray-16bpp-bottom-left.tga",
     Expect::Refused, "type 3 with 16-bit pixels (map entries 0 bits)"},
    {"realworld/tga/gdk-pixbuf/gtk-logo-gray-16bpp-bottom-right.tga",
     Expect::Refused, "type 3 with 16-bit pixels (map entries 0 bits)"},
    {"realworld/tga/gdk-pixbuf/gtk-logo-gray-rle-16bpp-bottom-left.tga",
     Expect::Refused, "type 11 with 16-bit pixels (map entries 0 bits)"},
    {"realworld/tga/gdk-pixbuf/gtk-logo-gray-rle-16bpp-bottom-right.tga",
     Expect::Refused, "type 11 with 16-bit pixels (map entries 0 bits)"},
    {"realworld/tga/gdk-pixbuf/gtk-logo-gray-rle-8bpp-bottom-right.tga",
     Expect::MatchesMagick, "the right-to-left bit is not honoured", nullptr, 0, kMirrored},
    {"realworld/tga/gdk-pixbuf/gtk-logo-gray-rle-8bpp-top-right.tga",
     Expect::MatchesMagick, "the right-to-left bit is not honoured", nullptr, 0, kMirrored},
    {"realworld/tga/gdk-pixbuf/gtk-logo-rle-24bpp-top-right.tga",
     Expect::MatchesMagick, "the right-to-left bit is not honoured", nullptr, 0, kMirrored},
    {"realworld/tga/gdk-pixbuf/gtk-logo-rle-32bpp-bottom-right.tga",
     Expect::MatchesMagick, "the right-to-left bit is not honoured", nullptr, 0, kMirrored},
    {"realworld/tga/gdk-pixbuf/gtk-logo-rle-32bpp-top-right.tga",
     Expect::MatchesMagick, "the right-to-left bit is not honoured", nullptr, 0, kMirrored},
    {"realworld/tga/kimageformats/bottom_right.tga",
     Expect::MatchesMagick, "the right-to-left bit is not honoured", nullptr, 0, kMirrored},
    {"realworld/tga/kimageformats/bwa.tga", Expect::Refused, "type 11 with 16-bit pixels (map entries 0 bits)"},
    {"realworld/tga/kimageformats/top_right.tga",
     Expect::MatchesMagick, "the right-to-left bit is not honoured", nullptr, 0, kMirrored},
};

const Exception kJpeg[] = {
    {"realworld/jpeg/gdk-pixbuf/bug143608-comment.jpg",
     Expect::MatchesMagick, "EXIF orientation is not applied", nullptr, 0, kAsStored},
    {"realworld/jpeg/image-rs/portrait_2.jpg",
     Expect::MatchesMagick, "EXIF orientation is not applied", nullptr, 0, kAsStored},
    {"realworld/jpeg/pillow/orientation_rectangle.jpg",
     Expect::MatchesMagick, "EXIF orientation is not applied", nullptr, 0, kAsStored},
    {"realworld/jpeg/gdk-pixbuf/premature-end.jpg", Expect::Refused, "4 colour components (CMYK/YCCK or other)"},
    {"realworld/jpeg/pillow/pil_sample_cmyk.jpg", Expect::Refused, "4 colour components (CMYK/YCCK or other)"},
};

const Exception kPng[] = {
    {"realworld/png/image-rs/rgba16.png", Expect::MatchesMagick, kHighByte, nullptr, 1},
    {"realworld/png/libpng/gray-16-sRGB-tRNS.png", Expect::MatchesMagick, kHighByte, nullptr, 1},
    {"realworld/png/libpng/gray-16-tRNS.png", Expect::MatchesMagick, kHighByte, nullptr, 1},
    {"realworld/png/libpng/rgb-alpha-16-sRGB.png", Expect::MatchesMagick, kHighByte, nullptr, 1},
    {"realworld/png/pillow/mode_16bit.png", Expect::MatchesMagick, kHighByte, nullptr, 1},
    {"realworld/png/wuffs/36.png", Expect::MatchesMagick, kHighByte, nullptr, 1},
    {"realworld/png/libpng/gray-4-linear.png", Expect::Loads, kNoGamma},
    {"realworld/png/wuffs/red-blue-gradient.gamma1dot0.png", Expect::Loads, kNoGamma},
    {"realworld/png/gdk-pixbuf/gtk-logo-gray.ref.png",
     Expect::MatchesMagick, "grey+alpha gives the alpha alone", nullptr, 0, kAlphaOnly},
    {"realworld/png/libpng/badcrc.png", Expect::Refused, "CRC error in IDAT"},
    {"realworld/png/libpng/gray-alpha-16.png",
     Expect::MatchesMagick, "grey+alpha gives the alpha alone; 16-bit: high byte", nullptr, 1, kAlphaOnly},
    {"realworld/png/libpng/gray-alpha-8.png",
     Expect::MatchesMagick, "grey+alpha gives the alpha alone", nullptr, 0, kAlphaOnly},
    {"realworld/png/libpng/huge_IDAT.png", Expect::Refused, "cut short before IEND"},
    {"realworld/png/libpng/regression-palette-8.png",
     Expect::Loads, "2 of 256 pixels not compared (index past the palette)"},
    {"realworld/png/libpng/small-palette-2.png",
     Expect::Loads, "1 of 4 pixels not compared (index past the palette)"},
    {"realworld/png/libpng/test-palette-4.png",
     Expect::Loads, "12 of 4096 pixels not compared (index past the palette)"},
    {"realworld/png/pillow/mode_grayscale_alpha.png",
     Expect::MatchesMagick, "grey+alpha gives the alpha alone", nullptr, 0, kAlphaOnly},
    {"realworld/png/pillow/uncompressed_la.png",
     Expect::MatchesMagick, "grey+alpha gives the alpha alone", nullptr, 0, kAlphaOnly},
};

const Exception kDds[] = {
    {"realworld/dds/kimageformats/rgba_abgr.dds", Expect::Loads, kMagickSwapsMasks},
    {"realworld/dds/qtimageformats/A8B8G8R8.dds", Expect::Loads, kMagickSwapsMasks},
    {"realworld/dds/qtimageformats/X8B8G8R8.dds", Expect::Loads, kMagickSwapsMasks},
    {"realworld/dds/pillow/uncompressed_la.dds", Expect::Loads, kMagickCannotRead},
    {"realworld/dds/qtimageformats/A8L8.dds", Expect::Loads, kMagickCannotRead},
    {"realworld/dds/qtimageformats/A8R3G3B2.dds", Expect::Loads, kMagickCannotRead},
    {"realworld/dds/qtimageformats/X1R5G5B5.dds", Expect::Loads, kMagickCannotRead},
    {"realworld/dds/qtimageformats/X4R4G4B4.dds", Expect::Loads, kMagickCannotRead},
    {"realworld/dds/kimageformats/indexed.dds",
     Expect::Refused, "uncompressed layout no reader fits (8 bits, flags 0x20, masks 0/0/0/0)"},
    {"realworld/dds/kimageformats/r16.dds", Expect::Refused, "FourCC 'o\\x00\\x00\\x00'"},
    {"realworld/dds/kimageformats/r16dx10.dds", Expect::Refused, "DX10 header"},
    {"realworld/dds/kimageformats/r32.dds", Expect::Refused, "FourCC 'r\\x00\\x00\\x00'"},
    {"realworld/dds/kimageformats/rg16.dds", Expect::Refused, "FourCC 'p\\x00\\x00\\x00'"},
    {"realworld/dds/kimageformats/rgba_bc1.dds", Expect::Loads, "DXT levels kept as stored"},
    {"realworld/dds/kimageformats/rgba_bc2.dds", Expect::Loads, "DXT levels kept as stored"},
    {"realworld/dds/kimageformats/rgba_bc3.dds", Expect::Loads, "DXT levels kept as stored"},
    {"realworld/dds/kimageformats/rgba_f16.dds", Expect::Refused, "FourCC 'q\\x00\\x00\\x00'"},
    {"realworld/dds/pillow/DXGI_FORMAT_BC7_UNORM_SRGB.dds", Expect::Refused, "DX10 header"},
    {"realworld/dds/pillow/ati1.dds", Expect::Refused, "FourCC 'ATI1'"},
    {"realworld/dds/pillow/bc4u.dds", Expect::Refused, "FourCC 'BC4U'"},
    {"realworld/dds/pillow/palette.dds", Expect::Refused, "top level cut short"},
    {"realworld/dds/pillow/uncompressed_l.dds",
     Expect::Refused, "uncompressed layout no reader fits (8 bits, flags 0x20000, masks FF000000/FF000000/FF000000/0)"},
    {"realworld/dds/qtimageformats/A16B16G16R16.dds", Expect::Refused, "FourCC '$\\x00\\x00\\x00'"},
    {"realworld/dds/qtimageformats/A4L4.dds",
     Expect::Refused, "uncompressed layout no reader fits (8 bits, flags 0x20001, masks F/0/0/F0)"},
    {"realworld/dds/qtimageformats/ATI2.dds", Expect::Refused, "FourCC 'ATI2'"},
    {"realworld/dds/qtimageformats/DXT1.dds", Expect::Loads, "DXT levels kept as stored"},
    {"realworld/dds/qtimageformats/DXT2.dds", Expect::Refused, "FourCC 'DXT2'"},
    {"realworld/dds/qtimageformats/DXT3.dds", Expect::Loads, "DXT levels kept as stored"},
    {"realworld/dds/qtimageformats/DXT4.dds", Expect::Refused, "FourCC 'DXT4'"},
    {"realworld/dds/qtimageformats/DXT5.dds", Expect::Loads, "DXT levels kept as stored"},
    {"realworld/dds/qtimageformats/G8R8_G8B8.dds", Expect::Refused, "FourCC 'GRGB'"},
    {"realworld/dds/qtimageformats/P4.dds",
     Expect::Refused, "uncompressed layout no reader fits (4 bits, flags 0x8, masks 0/0/0/0)"},
    {"realworld/dds/qtimageformats/R8G8_B8G8.dds", Expect::Refused, "FourCC 'RGBG'"},
    {"realworld/dds/qtimageformats/RXGB.dds", Expect::Refused, "FourCC 'RXGB'"},
    {"realworld/dds/qtimageformats/UYVY.dds", Expect::Refused, "FourCC 'UYVY'"},
    {"realworld/dds/qtimageformats/X8B8G8R8.dds",
     Expect::MatchesMagick, "BGRX/RGBX: the fourth byte dropped", nullptr, 0, kTopDown},
    {"realworld/dds/qtimageformats/YUY2.dds", Expect::Refused, "FourCC 'YUY2'"},
};

// Every file of realworld/<format> with one of the extensions: its row of the table, or the
// folder's rule (ImageMagick's pixels).
template <size_t N>
void checkFormat(TextureLoader& loader, const std::string& format, std::initializer_list<const char*> extensions,
                 const Exception (&table)[N], magick::CompareMode compare = {}) {
    SKIP_WITHOUT_CORPUS();
    const std::string folder = "realworld/" + format;
    if (!std::filesystem::is_directory(testsupport::corpusDir() + "/" + folder)) GTEST_SKIP() << "no " << folder;
    size_t checked = 0;
    testing::internal::CaptureStderr(); // the image libraries' warnings on damaged files
    for (const char* extension : extensions)
        for (const std::string& file : corpus::filesIn(folder, extension)) {
            const Exception* exception = corpus::findException(table, file);
            Exception rule{file.c_str(), Expect::MatchesMagick, nullptr};
            rule.compare = compare;
            corpus::checkFile(loader, file, exception ? *exception : rule);
            ++checked;
        }
    testing::internal::GetCapturedStderr();
    EXPECT_GT(checked, 0u) << folder;
    corpus::expectExceptionsExist(table);
}

TEST(RealWorldCorpus, Bmp) {
    BmpLoader loader;
    checkFormat(loader, "bmp", {".bmp"}, kBmp);
}

TEST(RealWorldCorpus, Tga) {
    TgaLoader loader;
    checkFormat(loader, "tga", {".tga"}, kTga);
}

TEST(RealWorldCorpus, Jpeg) {
    JpegLoader loader;
    checkFormat(loader, "jpeg", {".jpg", ".jpeg"}, kJpeg);
}

TEST(RealWorldCorpus, Png) {
    PngLoader loader;
    checkFormat(loader, "png", {".png"}, kPng);
}

TEST(RealWorldCorpus, Dds) {
    DdsLoader loader;
    checkFormat(loader, "dds", {".dds"}, kDds, kTopDown);
}

} // namespace
