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
// Used for DDS rows that expect only Loads: there are no ImageMagick pixels to hold the loader's
// output to, so these rows show that the file is accepted and say nothing about its colours.
constexpr const char* kMagickCannotRead = "a layout ImageMagick 6.9 does not read";

// The modes in this group are set by position, and flags left out at the end take their defaults.
// Reordering the members of CompareMode would turn one mode into another with no compile error.
// This one sets the second flag, for TGA files stored right to left, whose rows the loader leaves
// in stored order.
constexpr magick::CompareMode kMirrored{false, true};
// Sets the first flag. The rows that use it are BMPs where the loader keeps the fourth byte of
// each pixel as alpha, so alpha is where the two decodes part and the colours must still agree.
constexpr magick::CompareMode kColourOnly{true, false};
// Sets the third flag, for grey+alpha PNGs. The loader hands over only the alpha of such a file,
// so the grey samples have no counterpart in its output and only alpha can be held to
// ImageMagick's.
constexpr magick::CompareMode kAlphaOnly{false, false, true};
// Sets the fourth flag. The DDS test passes it to checkFormat as the mode for files without a row.
// A row carries its own mode and does not inherit this one, so a DDS row that compares pixels has
// to name it again.
constexpr magick::CompareMode kTopDown{false, false, false, true};
// Sets the fifth flag, for JPEGs with an EXIF orientation. The loader returns the pixels as they
// are coded, so the other side of the comparison must not be turned upright either.
constexpr magick::CompareMode kAsStored{false, false, false, false, true};

// Fields of a braced row, in order: file, expectation, reason, reference file, tolerance, compare
// mode. A row needing only the last must still spell out nullptr and 0. Most refusals here follow
// from the header size: the loader takes the 14-byte file header plus a 40-byte info header, 54
// bytes together, so info headers of 12, 56, 108 or 124 bytes are unsupportedVariant. The 16-bit
// files are refused for their depth instead. Only clipboard.bmp is notThisFormat.
const Exception kBmp[] = {
    corpus::refused("realworld/bmp/image-rs/Core_1_Bit.bmp",
                    "OS/2 1.x info header (12 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/image-rs/Core_4_Bit.bmp",
                    "OS/2 1.x info header (12 bytes)", ImageRefusal::unsupportedVariant),
    {"realworld/bmp/image-rs/Info_A8_R8_G8_B8.bmp",
     Expect::MatchesMagick, "the fourth byte is kept as alpha", nullptr, 0, kColourOnly},
    {"realworld/bmp/image-rs/Info_A8_R8_G8_B8_Top_Down.bmp",
     Expect::MatchesMagick, "the fourth byte is kept as alpha", nullptr, 0, kColourOnly},
    corpus::refused("realworld/bmp/image-rs/Info_X1_R5_G5_B5.bmp",
                    "16 bits per pixel", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/image-rs/Info_X1_R5_G5_B5_Top_Down.bmp",
                    "16 bits per pixel", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/image-rs/V3_A1_R5_G5_B5.bmp",
                    "v3 info header (56 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/image-rs/V3_A1_R5_G5_B5_Top_Down.bmp",
                    "v3 info header (56 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/image-rs/V4_A8_R8_G8_B8.bmp",
                    "v4 info header (108 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/image-rs/V4_R5_G6_B5.bmp",
                    "v4 info header (108 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/image-rs/V5_A1_R5_G5_B5.bmp",
                    "v5 info header (124 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/image-rs/V5_A8_R8_G8_B8_Rgb_BadMask.bmp",
                    "v5 info header (124 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/pillow/1.bmp",
                    "v4 info header (108 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/pillow/clipboard.bmp",
                    "not a BMP with the 54-byte headers", ImageRefusal::notThisFormat),
    corpus::refused("realworld/bmp/pillow/rgb32bf-abgr.bmp",
                    "v5 info header (124 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/wuffs/bricks-gray.bmp",
                    "v4 info header (108 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/wuffs/hippopotamus.bmp",
                    "v5 info header (124 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/wuffs/pjw-thumbnail.bmp",
                    "v5 info header (124 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/xgoimage/colormap-251.bmp",
                    "v5 info header (124 bytes)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/bmp/xgoimage/yellow_rose-small-v5.bmp",
                    "v5 info header (124 bytes)", ImageRefusal::unsupportedVariant),
    {"realworld/bmp/xgoimage/yellow_rose-small.bmp",
     Expect::MatchesMagick, "the fourth byte is kept as alpha", nullptr, 0, kColourOnly},
};

// Two differences are listed: files stored right to left, and grey files with 16-bit pixels.
// Bottom-right and top-right files share kMirrored because the loader does apply the vertical
// origin; only the order inside a row differs. The 16-bit grey refusals cover both the plain type
// 3 and the run-length type 11, so support for the pair would have to change all of those rows
// together.
const Exception kTga[] = {
    {"realworld/tga/gdk-pixbuf/gtk-logo-cmap-8bpp-top-right.tga",
     Expect::MatchesMagick, "the right-to-left bit is not honoured", nullptr, 0, kMirrored},
    corpus::refused("realworld/tga/gdk-pixbuf/gtk-logo-gray-16bpp-bottom-left.tga",
     "type 3 with 16-bit pixels (map entries 0 bits)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/tga/gdk-pixbuf/gtk-logo-gray-16bpp-bottom-right.tga",
     "type 3 with 16-bit pixels (map entries 0 bits)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/tga/gdk-pixbuf/gtk-logo-gray-rle-16bpp-bottom-left.tga",
     "type 11 with 16-bit pixels (map entries 0 bits)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/tga/gdk-pixbuf/gtk-logo-gray-rle-16bpp-bottom-right.tga",
     "type 11 with 16-bit pixels (map entries 0 bits)", ImageRefusal::unsupportedVariant),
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
    corpus::refused("realworld/tga/kimageformats/bwa.tga",
                    "type 11 with 16-bit pixels (map entries 0 bits)", ImageRefusal::unsupportedVariant),
    {"realworld/tga/kimageformats/top_right.tga",
     Expect::MatchesMagick, "the right-to-left bit is not honoured", nullptr, 0, kMirrored},
};

// The orientation rows still demand exact pixels, with a tolerance of 0; only the turning is left
// out. Both refusals come from the component count. That holds for premature-end.jpg too: it is
// expected to fail as a four-component file, not as a truncated one, so the loader has to look at
// the components before it runs out of data.
const Exception kJpeg[] = {
    {"realworld/jpeg/gdk-pixbuf/bug143608-comment.jpg",
     Expect::MatchesMagick, "EXIF orientation is not applied", nullptr, 0, kAsStored},
    {"realworld/jpeg/image-rs/portrait_2.jpg",
     Expect::MatchesMagick, "EXIF orientation is not applied", nullptr, 0, kAsStored},
    {"realworld/jpeg/pillow/orientation_rectangle.jpg",
     Expect::MatchesMagick, "EXIF orientation is not applied", nullptr, 0, kAsStored},
    corpus::refused("realworld/jpeg/gdk-pixbuf/premature-end.jpg",
                    "4 colour components (CMYK/YCCK or other)", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/jpeg/pillow/pil_sample_cmyk.jpg",
                    "4 colour components (CMYK/YCCK or other)", ImageRefusal::unsupportedVariant),
};

// The fifth field lets a sample differ by 1, which is all that the high byte and rounding can
// disagree by. The sample 0x12FF has high byte 18, while 4863 / 257 = 18.92 rounds to 19; 0xFF00
// goes the other way, 255 against 254. The gamma and palette rows expect only Loads, because their
// differences are not bounded by such a step. For gray-alpha-16.png both allowances are needed:
// the alpha alone, and 1 for its high byte.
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
    corpus::refused("realworld/png/libpng/badcrc.png", "CRC error in IDAT", ImageRefusal::corruptData),
    {"realworld/png/libpng/gray-alpha-16.png",
     Expect::MatchesMagick, "grey+alpha gives the alpha alone; 16-bit: high byte", nullptr, 1, kAlphaOnly},
    {"realworld/png/libpng/gray-alpha-8.png",
     Expect::MatchesMagick, "grey+alpha gives the alpha alone", nullptr, 0, kAlphaOnly},
    corpus::refused("realworld/png/libpng/huge_IDAT.png",
                    "cut short before IEND", ImageRefusal::truncatedData),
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

// DXT1, DXT3 and DXT5 files expect only Loads: their levels stay compressed, so there are no
// decoded pixels to compare. DXT2 and DXT4 are refused although their blocks are laid out like
// those of DXT3 and DXT5. Some FourCC fields hold a number and not letters: 'q' followed by three
// zero bytes is 113. The doubled backslash keeps \x00 as visible text in the reason; a real zero
// byte would end the C string there.
const Exception kDds[] = {
    {"realworld/dds/kimageformats/rgba_abgr.dds", Expect::Loads, kMagickSwapsMasks},
    {"realworld/dds/qtimageformats/A8B8G8R8.dds", Expect::Loads, kMagickSwapsMasks},
    {"realworld/dds/qtimageformats/X8B8G8R8.dds", Expect::Loads, kMagickSwapsMasks},
    {"realworld/dds/pillow/uncompressed_la.dds", Expect::Loads, kMagickCannotRead},
    {"realworld/dds/qtimageformats/A8L8.dds", Expect::Loads, kMagickCannotRead},
    {"realworld/dds/qtimageformats/A8R3G3B2.dds", Expect::Loads, kMagickCannotRead},
    {"realworld/dds/qtimageformats/X1R5G5B5.dds", Expect::Loads, kMagickCannotRead},
    {"realworld/dds/qtimageformats/X4R4G4B4.dds", Expect::Loads, kMagickCannotRead},
    corpus::refused("realworld/dds/kimageformats/indexed.dds",
                    "uncompressed layout no reader fits (8 bits, flags 0x20, masks 0/0/0/0)",
                    ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/kimageformats/r16.dds",
                    "FourCC 'o\\x00\\x00\\x00'", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/kimageformats/r16dx10.dds",
                    "DX10 header", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/kimageformats/r32.dds",
                    "FourCC 'r\\x00\\x00\\x00'", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/kimageformats/rg16.dds",
                    "FourCC 'p\\x00\\x00\\x00'", ImageRefusal::unsupportedVariant),
    {"realworld/dds/kimageformats/rgba_bc1.dds", Expect::Loads, "DXT levels kept as stored"},
    {"realworld/dds/kimageformats/rgba_bc2.dds", Expect::Loads, "DXT levels kept as stored"},
    {"realworld/dds/kimageformats/rgba_bc3.dds", Expect::Loads, "DXT levels kept as stored"},
    corpus::refused("realworld/dds/kimageformats/rgba_f16.dds",
                    "FourCC 'q\\x00\\x00\\x00'", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/pillow/DXGI_FORMAT_BC7_UNORM_SRGB.dds",
                    "DX10 header", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/pillow/ati1.dds", "FourCC 'ATI1'", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/pillow/bc4u.dds", "FourCC 'BC4U'", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/pillow/palette.dds", "top level cut short", ImageRefusal::dataTooShort),
    corpus::refused("realworld/dds/pillow/uncompressed_l.dds",
                    "uncompressed layout no reader fits (8 bits, flags 0x20000, masks FF000000/FF000000/FF000000/0)",
                    ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/qtimageformats/A16B16G16R16.dds",
                    "FourCC '$\\x00\\x00\\x00'", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/qtimageformats/A4L4.dds",
                    "uncompressed layout no reader fits (8 bits, flags 0x20001, masks F/0/0/F0)",
                    ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/qtimageformats/ATI2.dds",
                    "FourCC 'ATI2'", ImageRefusal::unsupportedVariant),
    {"realworld/dds/qtimageformats/DXT1.dds", Expect::Loads, "DXT levels kept as stored"},
    corpus::refused("realworld/dds/qtimageformats/DXT2.dds",
                    "FourCC 'DXT2'", ImageRefusal::unsupportedVariant),
    {"realworld/dds/qtimageformats/DXT3.dds", Expect::Loads, "DXT levels kept as stored"},
    corpus::refused("realworld/dds/qtimageformats/DXT4.dds",
                    "FourCC 'DXT4'", ImageRefusal::unsupportedVariant),
    {"realworld/dds/qtimageformats/DXT5.dds", Expect::Loads, "DXT levels kept as stored"},
    corpus::refused("realworld/dds/qtimageformats/G8R8_G8B8.dds",
                    "FourCC 'GRGB'", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/qtimageformats/P4.dds",
                    "uncompressed layout no reader fits (4 bits, flags 0x8, masks 0/0/0/0)",
                    ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/qtimageformats/R8G8_B8G8.dds",
                    "FourCC 'RGBG'", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/qtimageformats/RXGB.dds",
                    "FourCC 'RXGB'", ImageRefusal::unsupportedVariant),
    corpus::refused("realworld/dds/qtimageformats/UYVY.dds",
                    "FourCC 'UYVY'", ImageRefusal::unsupportedVariant),
    {"realworld/dds/qtimageformats/X8B8G8R8.dds",
     Expect::MatchesMagick, "BGRX/RGBX: the fourth byte dropped", nullptr, 0, kTopDown},
    corpus::refused("realworld/dds/qtimageformats/YUY2.dds",
                    "FourCC 'YUY2'", ImageRefusal::unsupportedVariant),
};

// Every file of realworld/<format> with one of the extensions: its row of the table, or the
// folder's rule (ImageMagick's pixels).
template <size_t N>
void checkFormat(TextureLoader& loader, const std::string& format, std::initializer_list<const char*> extensions,
                 const Exception (&table)[N], magick::CompareMode compare = {}) {
    // Comes first because everything below needs the corpus directory. The skip belongs here and
    // not in the tests, so that all five formats share it.
    SKIP_WITHOUT_CORPUS();
    // The path stays relative to the corpus root, the same form as the names in the tables, so a
    // file found on disk can be matched with its row. The root is put in front only for the
    // directory test below.
    const std::string folder = "realworld/" + format;
    // GTEST_SKIP returns from the function it stands in, so checkFormat must keep its void return
    // type. It leaves only checkFormat and not the calling test, which does no harm while the call
    // is the last statement of each test.
    if (!std::filesystem::is_directory(testsupport::corpusDir() + "/" + folder)) GTEST_SKIP() << "no " << folder;
    // Counts over all extensions together. Without it, an empty folder or a mistyped extension
    // would run no checks and still pass.
    size_t checked = 0;
    // GoogleTest allows one stderr capture at a time, so this call must be paired with
    // GetCapturedStderr below. Don't add a return or an ASSERT between the two: leaving early
    // would keep stderr redirected, and the next format's capture would abort the run. Anything
    // written to stderr in the loop, including debug prints, disappears.
    testing::internal::CaptureStderr(); // the image libraries' warnings on damaged files
    for (const char* extension : extensions)
        for (const std::string& file : corpus::filesIn(folder, extension)) {
            // Null when the file has no row, which is the usual case and selects the strict rule
            // built next. The table is passed as a reference to an array, so its length travels
            // with it and needs no end marker.
            const Exception* exception = corpus::findException(table, file);
            // Built anew for each file, inside the loop, so that the pointer from c_str() stays
            // valid for as long as checkFile uses the rule. The fields left out keep their
            // defaults: no reference file and no tolerance.
            Exception rule{file.c_str(), Expect::MatchesMagick, nullptr};
            // Assigned by name because the compare mode is the last field and the braces above
            // fill only the first three. It touches the default rule only.
            rule.compare = compare;
            // A row replaces the default rule as a whole, compare mode included; nothing is
            // merged. Adding a row to excuse one difference therefore also drops the format's own
            // mode unless the row repeats it.
            corpus::checkFile(loader, file, exception ? *exception : rule);
            ++checked;
        }
    // Ends the capture and throws the text away. It has to run before the next format's test,
    // which starts a capture of its own.
    testing::internal::GetCapturedStderr();
    // EXPECT rather than ASSERT, so the table below is still checked when the folder gave no
    // files.
    EXPECT_GT(checked, 0u) << folder;
    // Catches the opposite mistake to an unlisted file: a row whose file was renamed or removed
    // would never be looked up, and would go on excusing nothing unnoticed.
    corpus::expectExceptionsExist(table);
}

// One loader object decodes the whole folder, here and in the tests below. A loader must therefore
// carry nothing from one file to the next, not even after a refusal, or a later file in the
// listing gives wrong pixels.
TEST(RealWorldCorpus, Bmp) {
    BmpLoader loader;
    checkFormat(loader, "bmp", {".bmp"}, kBmp);
}

TEST(RealWorldCorpus, Tga) {
    TgaLoader loader;
    checkFormat(loader, "tga", {".tga"}, kTga);
}

// JPEG is the one format with two extensions. The count in checkFormat covers both, so a folder
// holding only .jpg files still passes.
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
    // DDS is the only format that passes a mode of its own: its unlisted files are compared top
    // down, while the other formats use a default CompareMode. Dropping the argument would change
    // the comparison for every DDS file without a row.
    checkFormat(loader, "dds", {".dds"}, kDds, kTopDown);
}

} // namespace
