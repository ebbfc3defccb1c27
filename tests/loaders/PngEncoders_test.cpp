// PNGs written here by ImageMagick's convert and by Pillow the way they write them by default and
// with common options (metadata, profiles, text, animation, every layout): the usual decode gives
// the libpng path's image, refusal and standard error, and every file libpng reads without a
// word takes the fast path. Skipped where the encoder is not installed.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PngDifferential.h"
#include "support/TestPaths.h"
#include "support/TestPictures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The command runs through the shell, and the added redirection binds to its last command, so in a
// chain joined by && the earlier parts keep their output. The result is true for exit status 0
// alone: a program that is not installed gives another status, which is how the tests know to
// skip.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector
// instead of an error, and then fails in the caller as a file that libpng does not decode.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every .png of the folder: same decoding, and the fast path for each one libpng reads silently.
// Returns how many were read silently.
int expectFastForSilentFiles(const std::string& folder, int expectedFiles) {
    int files = 0, silent = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        // The folder also holds the encoders' input, source.pam or make.py, which must not count
        // as a picture.
        if (item.path().extension() != ".png") continue;
        const Bytes file = readFile(item.path().string());
        const std::string what = item.path().filename().string();
        ++files;
        pngdiff::expectSameDecoding(file, what);
        // A file that draws a warning or a refusal fails here and stays out of the silent count,
        // and the fast path is not asked about it. The loop goes on, so one run reports all such
        // files.
        if (!pngdiff::libpngReadsSilently(file)) {
            ADD_FAILURE() << what << " is not read silently: " << pngdiff::decodeCapturing(file, true).printed;
            continue;
        }
        ++silent;
        EXPECT_TRUE(pngdiff::takesFastPath(file)) << what;
    }
    // Counts the pictures found, whereas the caller compares the silent ones: a picture that was
    // not written and one that libpng complained about give different failures.
    EXPECT_EQ(files, expectedFiles);
    return silent;
}

// A photo-like RGBA picture as a PAM file, the encoders' source.
std::string writeSourcePicture(const testsupport::TempDir& dir, uint32_t width, uint32_t height) {
    const std::vector<uint8_t> samples = loadertest::pictureSamples(width, height, 4, 7);
    std::string pam = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    // The raster follows the newline after ENDHDR directly, one byte per sample: 67 x 45 pixels of
    // 4 samples take 12060 bytes. The string carries its own length, so zero samples do not end
    // it.
    pam.append(samples.begin(), samples.end());
    const std::string path = dir.file("source.pam");
    testsupport::writeFile(path, pam);
    return path;
}

TEST(PngEncoders, ImageMagickFilesTakeTheFastPath) {
    if (!run("convert -version")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    testsupport::TempDir dir;
    const std::string source = writeSourcePicture(dir, 67, 45);
    // ImageMagick adds gAMA, cHRM, bKGD, tIME and tEXt (dates) unless told otherwise.
    const std::vector<std::pair<const char*, const char*>> ways = {
        {"", "default.png"},
        {"-alpha on", "PNG32:rgba.png"},
        {"-alpha off -depth 16", "PNG48:rgb16.png"},
        {"-depth 16", "PNG64:rgba16.png"},
        {"-alpha off -interlace PNG", "interlaced.png"},
        {"-depth 16 -interlace PNG", "PNG64:interlaced-rgba16.png"},
        {"-alpha off -colors 200", "PNG8:palette.png"},
        {"-colors 16", "PNG8:palette-alpha.png"},
        {"-alpha off -colors 2 -type Palette", "palette-2-colours.png"},
        {"-alpha off -colors 4 -type Palette", "palette-4-colours.png"},
        {"-alpha off -colors 16 -type Palette", "palette-16-colours.png"},
        {"-alpha off -monochrome", "monochrome.png"},
        {"-alpha off -colorspace Gray", "grey.png"},
        {"-alpha off -colorspace Gray -depth 16", "grey16.png"},
        {"-alpha off -colorspace Gray -depth 4", "grey4.png"},
        {"-alpha off -colorspace Gray -depth 2", "grey2.png"},
        {"-colorspace Gray -type GrayscaleAlpha", "grey-alpha.png"},
        {"-colorspace Gray -type GrayscaleAlpha -depth 16", "grey-alpha16.png"},
        {"-alpha off -set comment 'A comment from the test' -set Title 'Title'", "text.png"},
        {"-alpha off -strip", "stripped.png"},
        {"-alpha off -quality 00", "filter-none.png"},
        {"-alpha off -quality 95", "best.png"},
        {"-alpha off -density 300 -units PixelsPerInch", "density.png"},
        {"-alpha off -define png:include-chunk=all -set png:sRGB 0", "all-chunks.png"},
    };
    for (const auto& way : ways) {
        // Changing the folder first lets the input and the outputs be plain relative names. The
        // shell also resolves the quotes inside the options, as in the comment text.
        const std::string command = std::string("cd ") + dir.path() + " && convert source.pam " + way.first + " " + way.second;
        ASSERT_TRUE(run(command)) << command;
    }
    EXPECT_EQ(expectFastForSilentFiles(dir.path(), int(ways.size())), int(ways.size()));
}

// The Python that has Pillow, or an empty string.
std::string pythonWithPillow() {
    // The interpreter found through PATH may lack Pillow while the system's has it, so both are
    // tried in turn. A failed import ends Python with a nonzero status, which run turns into
    // false.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (run(std::string(python) + " -c 'import PIL.Image'")) return python;
    return "";
}

TEST(PngEncoders, PillowFilesTakeTheFastPath) {
    const std::string python = pythonWithPillow();
    if (python.empty()) GTEST_SKIP() << "Pillow is not installed";
    testsupport::TempDir dir;
    // The width of 61 fills no whole number of bytes in packed rows: at 1 bit a row takes 8 bytes
    // with 3 bits unused, at 2 bits 16 bytes with 6 unused. Both branches around the colour
    // profile write rgb-icc.png, so the number of files does not depend on ImageCms.
    testsupport::writeFile(dir.file("make.py"), R"(import sys, io
from PIL import Image, PngImagePlugin
out = sys.argv[1] + '/'
w, h = 61, 43
rgba = Image.new('RGBA', (w, h))
rgba.putdata([((x * 4) % 256, (y * 6) % 256, (x * y) % 256, (x + y * 3) % 256) for y in range(h) for x in range(w)])
rgb = rgba.convert('RGB')
info = PngImagePlugin.PngInfo()
info.add_text('Software', 'the test')
info.add_text('Comment', 'a longer compressed comment ' * 8, zip=True)
info.add_itxt('XML:com.adobe.xmp', '<x:xmpmeta xmlns:x="adobe:ns:meta/"/>', 'en', '', zip=True)
exif = Image.Exif()
exif[0x0112] = 1
exif[0x010F] = 'camera'
rgb.save(out + 'rgb.png')
rgba.save(out + 'rgba.png')
rgb.save(out + 'rgb-optimized.png', optimize=True)
rgb.save(out + 'rgb-fast.png', compress_level=1)
rgb.save(out + 'rgb-metadata.png', pnginfo=info, dpi=(300, 300), exif=exif)
rgb.convert('L').save(out + 'grey.png')
rgb.convert('L').save(out + 'grey-transparent.png', transparency=17)
rgba.convert('LA').save(out + 'grey-alpha.png')
rgb.convert('1').save(out + 'bilevel.png')
rgb.convert('I').point(lambda v: v * 200).convert('I;16').save(out + 'grey16.png')
rgb.quantize(200).save(out + 'palette.png')
rgb.quantize(200).save(out + 'palette-transparent.png', transparency=3)
rgb.quantize(2).save(out + 'palette-1bit.png', bits=1)
rgb.quantize(4).save(out + 'palette-2bit.png', bits=2)
rgb.quantize(16).save(out + 'palette-4bit.png', bits=4)
rgb.save(out + 'rgb-transparent.png', transparency=(1, 2, 3))
try:
    from PIL import ImageCms
    profile = ImageCms.ImageCmsProfile(ImageCms.createProfile('sRGB')).tobytes()
except Exception:
    profile = None
if profile:
    rgb.save(out + 'rgb-icc.png', icc_profile=profile)
else:
    rgb.save(out + 'rgb-icc.png', pnginfo=info)
frames = [rgba, rgba.rotate(90, expand=False), rgba.transpose(Image.FLIP_LEFT_RIGHT)]
frames[0].save(out + 'animated.png', save_all=True, append_images=frames[1:], duration=100, loop=0)
)");
    ASSERT_TRUE(run(python + " " + dir.file("make.py") + " " + dir.path()));
    // Must equal the number of different names the script saves; a new save call in the script
    // needs a new count here.
    constexpr int kFiles = 18;
    EXPECT_EQ(expectFastForSilentFiles(dir.path(), kFiles), kFiles);
}

} // namespace
