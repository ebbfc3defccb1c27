// texdump's PNG output, several paths in one run, JSON lines, archive listings and the message
// for content of another format than the extension says.

#include <gtest/gtest.h>

#include <png.h>

#include <functional>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "support/RarFixture.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"
#include "support/ZipFixture.h"

namespace {

using tooltest::runTool;
using tooltest::ToolRun;

// Runs texdump on small generated images and archives and compares its output, messages and exit
// status with exact expectations. Pictures with known pixels are converted to PNG and decoded
// again with libpng, which checks row order and channels without relying on texdump's own loaders.
// The remaining tests share two input files and cover several paths in one run, decoding on
// threads, JSON lines, archive listings and files whose content does not match their extension.
// Every run has a temporary folder as its working directory, so file names are relative and appear
// unchanged in the expected text.
ToolRun texdump(const std::string& arguments, const std::string& workingDir) {
    return runTool(TEXDUMP_PATH, arguments, workingDir);
}

// The zero defaults double as the failure result: no picture in the table has a width of 0, so a
// PNG that cannot be decoded fails the size checks.
struct DecodedPng {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> pixels; // top row first
};

// Uses libpng's simplified interface: the begin call reads the header and the finish call the
// pixels. image.format is left as the header set it, so components reflects what the file holds
// and not a conversion.
DecodedPng decodePng(const std::string& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return decoded;
    decoded.components = PNG_IMAGE_PIXEL_CHANNELS(image.format);
    decoded.width = int(image.width);
    decoded.height = int(image.height);
    // Must follow the begin call, which fills in the size and format this macro multiplies: 3 x 2
    // RGB gives 18 bytes.
    decoded.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which matches the size just reserved and the
    // layout pattern() returns. On failure an empty result is returned instead of a partly filled
    // one.
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) return {};
    return decoded;
}

struct PictureCase {
    // The extension selects the loader, and the name also becomes part of the test's name.
    const char* name;
    // Must agree with the numbers inside encode, which receives only the pixels; the test
    // generates the pixels and checks the result from these fields.
    int width, height, components;
    std::function<std::string(const std::vector<uint8_t>&)> encode;
};

// Prints the file name, since a std::function has no readable form in a failure message.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

// Every loader's row order comes out the same: the picture's top row first (the PAM
// output's rows are checked in Texdump_test.cpp).
const PictureCase kPictures[] = {
    {"grey.png", 3, 2, 1, [](const std::vector<uint8_t>& p) { return imagefiles::png(3, 2, 1, p); }},
    {"colour.bmp", 3, 2, 3, [](const std::vector<uint8_t>& p) { return imagefiles::bmp(3, 2, p); }},
    {"colour.tga", 2, 3, 3, [](const std::vector<uint8_t>& p) { return imagefiles::tga(2, 3, 3, p); }},
    {"alpha.png", 2, 3, 4, [](const std::vector<uint8_t>& p) { return imagefiles::png(2, 3, 4, p); }},
    {"colour.dds", 3, 4, 3, [](const std::vector<uint8_t>& p) { return imagefiles::rgbDds(3, 4, p); }},
};

class TexdumpPicture : public ::testing::TestWithParam<PictureCase> {
protected:
    // gtest builds a new fixture object for each test, so out.png from one picture cannot be
    // mistaken for that of another.
    testsupport::TempDir dir;
};

TEST_P(TexdumpPicture, PngHoldsThePictureTopRowFirst) {
    const PictureCase& c = GetParam();
    // Neighbouring bytes differ, so flipped rows or swapped channels change the result.
    const std::vector<uint8_t> pixels = imagefiles::pattern(c.width, c.height, c.components, 5);
    ASSERT_TRUE(testsupport::writeFile(dir.file(c.name), c.encode(pixels)));
    const ToolRun run = texdump(std::string("-o out.png ") + c.name, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedPng png = decodePng(tooltest::readWholeFile(dir.file("out.png")));
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.components, c.components);
    // These formats are lossless, so the bytes must match exactly. The 3-pixel BMP also shows that
    // row padding is dropped: its 9-byte rows are stored as 12.
    EXPECT_EQ(png.pixels, pixels);
}

INSTANTIATE_TEST_SUITE_P(EveryRowOrder, TexdumpPicture, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             std::string name = info.param.name;
                             // Only dots are replaced, as in grey_png; a file name with other
                             // punctuation would be refused by gtest.
                             for (char& ch : name) ch = ch == '.' ? '_' : ch;
                             return name;
                         });

class TexdumpModes : public ::testing::Test {
protected:
    void SetUp() override {
        // 2 x 2 pixels of 3 bytes give the 12 bytes expected in the output lines.
        ASSERT_TRUE(testsupport::writeFile(dir.file("a.tga"),
                                           imagefiles::tga(2, 2, 3, imagefiles::pattern(2, 2, 3))));
        // DXT1 takes 8 bytes per 4 x 4 block, and smaller levels still fill a block: 32 + 8 + 8 +
        // 8 = 56 bytes for the four levels.
        ASSERT_TRUE(testsupport::writeFile(dir.file("blocks.dds"), imagefiles::dxt1(8, 8, 4)));
    }
    testsupport::TempDir dir;
};

// The second run puts the missing file in the middle, so the line for blocks.dds shows that a
// failure does not end the run, while the status still becomes 1.
TEST_F(TexdumpModes, SeveralPathsGiveOneLineEachAndFailWhenAnyFails) {
    ToolRun run = texdump("a.tga blocks.dds", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "a.tga: 2x2, 3 components, format 0x1907, 1 levels, uncompressed, 12 bytes\n"
                       "blocks.dds: 8x8, 3 components, format 0x83F0, 4 levels, compressed, 56 bytes\n");
    run = texdump("a.tga none.tga blocks.dds", dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "a.tga: 2x2, 3 components, format 0x1907, 1 levels, uncompressed, 12 bytes\n"
                       "blocks.dds: 8x8, 3 components, format 0x83F0, 4 levels, compressed, 56 bytes\n");
    // One failure gives two lines on stderr: a general one, then texdump's own with the reason.
    EXPECT_EQ(run.err, "Cannot load \"none.tga\"\ntexdump: none.tga: No such file or directory\n");
}

// -j decodes on threads; the lines, on stdout and on stderr, come as one path after another
// gives them, images from disk and from a ZIP source and failures alike.
TEST_F(TexdumpModes, JobsKeepThePathsOrder) {
    // z.tga and z.dds exist only in the archive, so the path list mixes files from disk with
    // members of the ZIP source.
    const std::string archive = zipfixture::zipOf(
        {zipfixture::stored("z.tga", imagefiles::tga(3, 1, 3, imagefiles::pattern(3, 1, 3))),
         zipfixture::deflated("z.dds", imagefiles::dxt1(16, 8, 1))});
    ASSERT_TRUE(testsupport::writeFile(dir.file("t.zip"), archive));
    // Exists but cannot be decoded, a different failure from none.tga, which is missing, and
    // noext, which has no extension.
    ASSERT_TRUE(testsupport::writeFile(dir.file("bad.png"), "not a png"));
    std::string paths;
    const char* names[] = {"a.tga", "z.dds", "none.tga", "blocks.dds", "z.tga", "bad.png", "noext"};
    // 3 and 7 share no factor, so every seven steps visit all the names, in the order 0, 3, 6, 2,
    // 5, 1, 4. Forty paths therefore interleave successes and failures several times, giving
    // threads many chances to finish out of order.
    for (int i = 0; i < 40; ++i) paths += std::string(" ") + names[(i * 3) % 7];
    for (const char* mode : {"", "--json "}) {
        // The run without -j is the reference; each run with threads must reproduce it byte for
        // byte.
        const ToolRun serial = texdump(std::string(mode) + "--zip t.zip" + paths, dir.path());
        EXPECT_EQ(serial.status, 1);
        // Makes sure the reference contains a decoded archive member, since equal outputs alone
        // would also match if the source were ignored.
        EXPECT_NE(serial.out.find("z.dds"), std::string::npos) << serial.out; // from the source
        for (const char* jobs : {"-j 1", "-j 4", "--jobs 16"}) {
            const ToolRun parallel = texdump(std::string(mode) + jobs + " --zip t.zip" + paths, dir.path());
            EXPECT_EQ(parallel.status, serial.status) << jobs;
            EXPECT_EQ(parallel.out, serial.out) << mode << jobs;
            EXPECT_EQ(parallel.err, serial.err) << mode << jobs;
        }
    }
    // Covers both sides of the range 1 to 256, a word that is not a number, and an option left
    // without its value.
    for (const char* wrong : {"-j 0 a.tga", "-j 257 a.tga", "-j x a.tga", "a.tga -j"}) {
        const ToolRun run = texdump(wrong, dir.path());
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_NE(run.err.find("needs a number of threads from 1 to 256"), std::string::npos) << run.err;
    }
}

TEST_F(TexdumpModes, JsonLinesNameTheGlFormats) {
    const ToolRun run = texdump("--json a.tga blocks.dds none.tga", dir.path());
    EXPECT_EQ(run.status, 1);
    // format_value is the decimal form of the number in the plain output: 0x1907 is 6407 and
    // 0x83F0 is 33776. A failing path gets its own JSON line on stdout, so a reader sees one line
    // per path.
    EXPECT_EQ(run.out,
              "{\"path\":\"a.tga\",\"width\":2,\"height\":2,\"components\":3,\"format\":\"GL_RGB\","
              "\"format_value\":6407,\"levels\":1,\"compressed\":false,\"bytes\":12}\n"
              "{\"path\":\"blocks.dds\",\"width\":8,\"height\":8,\"components\":3,"
              "\"format\":\"GL_COMPRESSED_RGB_S3TC_DXT1_EXT\",\"format_value\":33776,\"levels\":4,"
              "\"compressed\":true,\"bytes\":56}\n"
              "{\"path\":\"none.tga\",\"error\":\"No such file or directory\"}\n");
}

// With --json stdout holds JSON lines only: the ZIP source's line goes to stderr.
TEST_F(TexdumpModes, JsonKeepsTheLibrarysLinesOffStdout) {
    // The quote in the member name has to be escaped in the JSON, and the single quotes in the
    // command keep the shell from interpreting it.
    const std::string archive = zipfixture::zipOf({zipfixture::stored("b\"q.tga",
        imagefiles::tga(1, 1, 3, imagefiles::pattern(1, 1, 3)))});
    ASSERT_TRUE(testsupport::writeFile(dir.file("t.zip"), archive));
    const ToolRun run = texdump("--json --zip t.zip 'b\"q.tga'", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // rfind() with position 0 can match only at the start, so this is a prefix test that leaves
    // the rest of the line open.
    EXPECT_EQ(run.out.rfind("{\"path\":\"b\\\"q.tga\",\"width\":1,", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "Added zip source: t.zip\n");
}

TEST_F(TexdumpModes, ListsArchiveMembersWithoutDecoding) {
    // The text "not decoded" is no valid TGA, so a listing that tried to decode it would fail. The
    // deflated member shows that the size reported is the unpacked one, 1000 bytes.
    const std::string zip = zipfixture::zipOf({zipfixture::stored("tex/a.tga", "not decoded"),
                                               zipfixture::deflated("b.png", std::string(1000, 'x'))});
    ASSERT_TRUE(testsupport::writeFile(dir.file("t.zip"), zip));
    const std::string rar = rarfixture::archive({rarfixture::file("Rar.TGA", std::string(7, 'y'))});
    ASSERT_TRUE(testsupport::writeFile(dir.file("t.rar"), rar));
    ToolRun run = texdump("--zip t.zip --rar t.rar --list", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Added zip source: t.zip\n"
                       "t.zip: tex/a.tga, 11 bytes\n"
                       "t.zip: b.png, 1000 bytes\n"
                       "t.rar: Rar.TGA, 7 bytes\n");
    // The missing ZIP comes last and the RAR is still listed; its error is a JSON line on stdout,
    // and the status is 1.
    run = texdump("--json --rar t.rar --list --zip none.zip", dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "{\"archive\":\"t.rar\",\"name\":\"Rar.TGA\",\"size\":7}\n"
                       "{\"path\":\"none.zip\",\"error\":\"No such file or directory\"}\n");
}

// Names that are not UTF-8 keep the JSON lines UTF-8 (Python's json reads them): U+FFFD for each
// byte that is not, and every byte in NAME_bytes; a UTF-8 name has no such field.
TEST_F(TexdumpModes, JsonNamesThatAreNotUtf8KeepEveryByte) {
    const std::string tga = imagefiles::tga(1, 1, 3, imagefiles::pattern(1, 1, 3));
    // One name is valid UTF-8 and must come out without a bytes field. The others hold a lone
    // Latin-1 byte, an overlong form, an encoded surrogate and 0xFF.
    const std::vector<std::string> names = {"caf\xE9.tga", "ok-\xC3\xA9.tga", "\xC0\xAF.tga", "\xED\xA0\x80.tga",
                                            "\xFF.tga"};
    std::vector<zipfixture::Member> members;
    for (const std::string& name : names) members.push_back(zipfixture::stored(name, tga));
    ASSERT_TRUE(testsupport::writeFile(dir.file("t.zip"), zipfixture::zipOf(members)));
    // A file on disk, so that the path member is tested as well as the name member of a listing.
    ASSERT_TRUE(testsupport::writeFile(dir.file("b\xE9.tga"), tga));
    ToolRun run = texdump("--json --zip t.zip --list", dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(testsupport::writeFile(dir.file("list.json"), run.out));
    run = texdump("--json " + tooltest::quoted("b\xE9.tga"), dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(testsupport::writeFile(dir.file("path.json"), run.out));
    // json.loads of bytes decodes them as UTF-8, strictly.
    const char* const script =
        "import json, sys\n"
        "for name in sys.argv[1:]:\n"
        "    for line in open(name, 'rb'):\n"
        "        o = json.loads(line)\n"
        "        text = o.get('name', o.get('path'))\n"
        "        print(o.get('name_bytes', o.get('path_bytes', '-')), text.count('\\ufffd'), len(text))\n";
    ASSERT_TRUE(testsupport::writeFile(dir.file("check.py"), script));
    // A line that is not strict UTF-8 or not JSON raises an exception in Python, which the status
    // check then reports.
    run = runTool("python3", "check.py list.json path.json", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // Each line gives the hex bytes or '-', the count of U+FFFD and the length in characters. For
    // "caf\xE9.tga" that is one replacement in 8 characters; for "\xC0\xAF.tga" two in 6.
    EXPECT_EQ(run.out, "636166e92e746761 1 8\n"
                       "- 0 8\n"
                       "c0af2e746761 2 6\n"
                       "eda0802e746761 3 7\n"
                       "ff2e746761 1 5\n"
                       "62e92e746761 1 6\n");
}

TEST_F(TexdumpModes, SaysWhenTheContentIsAnotherFormat) {
    // Real JPEG data under a .png name, and below the reverse, so the format named in the message
    // can come only from the content.
    ASSERT_TRUE(testsupport::writeFile(dir.file("photo.png"),
                                       imagefiles::jpeg(8, 8, imagefiles::pattern(8, 8, 3))));
    ASSERT_TRUE(testsupport::writeFile(dir.file("picture.jpg"),
                                       imagefiles::png(2, 2, 3, imagefiles::pattern(2, 2, 3))));
    ToolRun run = texdump("photo.png", dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "No loader for photo.png !!!\n"
                       "texdump: photo.png: not a PNG file (its content looks like JPEG)\n");
    run = texdump("picture.jpg", dir.path());
    // Skips the first line and compares only texdump's own message. If there were no newline, npos
    // + 1 would wrap to 0 and the whole text would be compared.
    EXPECT_EQ(run.err.substr(run.err.find('\n') + 1),
              "texdump: picture.jpg: not a JPEG file (its content looks like PNG)\n");
}

} // namespace
