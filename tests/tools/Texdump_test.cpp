// The texdump tool, run as its own process: every image format from disk and from the file
// sources, the PAM it writes, its exit statuses and its usage.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "support/RarFixture.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"
#include "support/ZipFixture.h"

namespace {

using tooltest::quoted;
using tooltest::runTool;
using tooltest::ToolRun;

// Runs the texdump executable against files made in a temporary folder, then compares its exit
// status, standard output and standard error with literal text. A test writes its input, calls
// texdump() with that folder as the working directory and inspects the returned ToolRun, and
// sometimes the output file as well. Two tables drive the parameterised tests: one pairs encoders
// with expected summary lines, the other pairs them with expected PAM headers. The remaining cases
// mostly share a fixture holding two small TGA images. Because messages are compared to the
// letter, a change of wording in the tool has to be repeated here.
bool pathExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The arguments travel as one string holding the rest of the command line, so a path that may not
// be a plain word goes through quoted() first. Relative names in that string are looked up from
// workingDir, which is how the tests can pass bare names such as a.tga.
ToolRun texdump(const std::string& arguments, const std::string& workingDir) {
    return runTool(TEXDUMP_PATH, arguments, workingDir);
}

// The name is both the file name written and part of the expected line. The bytes come from a
// function rather than a stored string, so nothing is encoded while the table is being
// initialised, before main() starts.
struct FormatCase {
    const char* name;
    std::function<std::string()> make;
    const char* summary; // what follows "NAME: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase. Without it a failing parameter would be printed as raw object bytes instead of its
// file name.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

// For uncompressed rows the byte count is width x height x components with no row padding:
// wood.bmp gives 5 x 3 x 3 = 45, although the BMP file itself pads its 15-byte rows to 16. Sizes
// in a summary must match those in the encoder call beside it. PHOTO.JPEG covers a longer
// extension in capitals.
const FormatCase kFormats[] = {
    {"grey.png", [] { return imagefiles::png(4, 3, 1, imagefiles::pattern(4, 3, 1)); },
     "4x3, 1 components, format 0x1906, 1 levels, uncompressed, 12 bytes"},
    {"colour.png", [] { return imagefiles::png(3, 2, 3, imagefiles::pattern(3, 2, 3)); },
     "3x2, 3 components, format 0x1907, 1 levels, uncompressed, 18 bytes"},
    {"alpha.png", [] { return imagefiles::png(3, 2, 4, imagefiles::pattern(3, 2, 4)); },
     "3x2, 4 components, format 0x1908, 1 levels, uncompressed, 24 bytes"},
    {"wood.bmp", [] { return imagefiles::bmp(5, 3, imagefiles::pattern(5, 3, 3)); },
     "5x3, 3 components, format 0x1907, 1 levels, uncompressed, 45 bytes"},
    {"photo.jpg", [] { return imagefiles::jpeg(16, 8, imagefiles::pattern(16, 8, 3)); },
     "16x8, 3 components, format 0x1907, 1 levels, uncompressed, 384 bytes"},
    {"PHOTO.JPEG", [] { return imagefiles::jpeg(8, 8, imagefiles::pattern(8, 8, 3)); },
     "8x8, 3 components, format 0x1907, 1 levels, uncompressed, 192 bytes"},
    {"colour.tga", [] { return imagefiles::tga(2, 2, 3, imagefiles::pattern(2, 2, 3)); },
     "2x2, 3 components, format 0x1907, 1 levels, uncompressed, 12 bytes"},
    {"alpha.tga", [] { return imagefiles::tga(3, 2, 4, imagefiles::pattern(3, 2, 4)); },
     "3x2, 4 components, format 0x1908, 1 levels, uncompressed, 24 bytes"},
    // 32 + 8 + 8 + 8 bytes of blocks for the 8x8, 4x4, 2x2 and 1x1 levels.
    {"blocks.dds", [] { return imagefiles::dxt1(8, 8, 4); },
     "8x8, 3 components, format 0x83F0, 4 levels, compressed, 56 bytes"},
};

// GoogleTest builds a new fixture for each test and parameter, so no run sees files left by
// another.
class TexdumpFormat : public ::testing::TestWithParam<FormatCase> {
protected:
    testsupport::TempDir dir;
};

TEST_P(TexdumpFormat, FromDisk) {
    const FormatCase& c = GetParam();
    const std::string bytes = c.make();
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(testsupport::writeFile(dir.file(c.name), bytes));
    // The path is given in full here, and the summary must start with the path as it was given,
    // not with the bare file name. The folder test below expects the bare name for the same
    // reason.
    const ToolRun run = texdump(quoted(dir.file(c.name)), dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir.file(c.name) + ": " + c.summary + "\n");
    EXPECT_EQ(run.err, "");
}

TEST_P(TexdumpFormat, FromAFolderSource) {
    const FormatCase& c = GetParam();
    // ASSERT rather than EXPECT: without the folder the image could not be written, and the later
    // failures would hide the cause.
    ASSERT_EQ(::mkdir(dir.file("images").c_str(), 0755), 0);
    ASSERT_TRUE(testsupport::writeFile(dir.file("images/") + c.name, c.make()));
    // The working directory has no such file, so the folder source serves it.
    const ToolRun run = texdump("--folder " + quoted(dir.file("images")) + " " + c.name, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(c.name) + ": " + c.summary + "\n");
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name and requires the
// names to be distinct. The generator therefore turns colour.tga into colour_tga. Two file names
// that differ only in punctuation, such as a.b and a_b, would collide.
INSTANTIATE_TEST_SUITE_P(EveryLoader, TexdumpFormat, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// The encoder receives the pixels as an argument, so the test can hold on to the same buffer and
// compare the PAM with it. Width, height and components are repeated as constants inside each
// lambda and must agree with these fields; otherwise the encoder would read the buffer with the
// wrong shape.
struct PamCase {
    const char* name;
    int width, height, components;
    std::function<std::string(const std::vector<uint8_t>&)> encode;
    const char* tupleType;
};

// No picture here is square, so swapping width and height would show in the header. The tuple type
// follows the component count: 1 is GRAYSCALE, 3 is RGB and 4 is RGB_ALPHA. The 3-pixel BMP also
// has padded rows, 9 bytes stored as 12, and that padding must not reach the PAM.
const PamCase kPamCases[] = {
    {"grey.png", 3, 2, 1, [](const std::vector<uint8_t>& p) { return imagefiles::png(3, 2, 1, p); }, "GRAYSCALE"},
    {"colour.bmp", 3, 2, 3, [](const std::vector<uint8_t>& p) { return imagefiles::bmp(3, 2, p); }, "RGB"},
    {"colour.tga", 2, 3, 3, [](const std::vector<uint8_t>& p) { return imagefiles::tga(2, 3, 3, p); }, "RGB"},
    {"alpha.png", 2, 3, 4, [](const std::vector<uint8_t>& p) { return imagefiles::png(2, 3, 4, p); }, "RGB_ALPHA"},
    {"alpha.tga", 3, 2, 4, [](const std::vector<uint8_t>& p) { return imagefiles::tga(3, 2, 4, p); }, "RGB_ALPHA"},
    // DDS keeps its rows top first: written as they are, not turned over.
    {"colour.dds", 3, 4, 3, [](const std::vector<uint8_t>& p) { return imagefiles::rgbDds(3, 4, p); }, "RGB"},
};

void PrintTo(const PamCase& c, std::ostream* out) { *out << c.name; }

class TexdumpPam : public ::testing::TestWithParam<PamCase> {
protected:
    testsupport::TempDir dir;
};

// The PAM holds the picture top row first: exactly the rows the encoder was given.
TEST_P(TexdumpPam, HoldsThePictureTopRowFirst) {
    const PamCase& c = GetParam();
    const std::vector<uint8_t> pixels = imagefiles::pattern(c.width, c.height, c.components, 3);
    ASSERT_TRUE(testsupport::writeFile(dir.file(c.name), c.encode(pixels)));
    // Without an option, a second word ending in .pam is taken as the output file, here created in
    // the working directory.
    const ToolRun run = texdump(std::string(c.name) + " out.pam", dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // With MAXVAL 255 a sample takes one byte, and the samples start straight after the ENDHDR
    // line. For alpha.png that is 2 x 3 x 4 = 24 bytes. Building the string from iterators keeps
    // zero bytes, which a C string would end at.
    const std::string expected = "P7\nWIDTH " + std::to_string(c.width) + "\nHEIGHT " +
                                 std::to_string(c.height) + "\nDEPTH " +
                                 std::to_string(c.components) + "\nMAXVAL 255\nTUPLTYPE " +
                                 c.tupleType + "\nENDHDR\n" +
                                 std::string(pixels.begin(), pixels.end());
    EXPECT_EQ(tooltest::readWholeFile(dir.file("out.pam")), expected);
}

// Tuple types repeat in the table, so the index is added to keep the test names distinct: the
// three RGB rows become RGB_1, RGB_2 and RGB_5.
INSTANTIATE_TEST_SUITE_P(TupleTypes, TexdumpPam, ::testing::ValuesIn(kPamCases),
                         [](const ::testing::TestParamInfo<PamCase>& info) {
                             return std::string(info.param.tupleType) + "_" +
                                    std::to_string(info.index);
                         });

// A lossy picture comes out as decoded: same size, close to what was encoded.
TEST(TexdumpPamJpeg, HoldsTheDecodedPicture) {
    testsupport::TempDir dir;
    // One colour over the whole picture leaves JPEG almost nothing to lose, since there are no
    // edges or detail to quantise away. That is what makes a tolerance as tight as 3 workable
    // below.
    std::vector<uint8_t> flat(16 * 16 * 3);
    for (size_t i = 0; i < flat.size(); i += 3) {
        flat[i] = 200;
        flat[i + 1] = 100;
        flat[i + 2] = 40;
    }
    ASSERT_TRUE(testsupport::writeFile(dir.file("flat.jpg"), imagefiles::jpeg(16, 16, flat)));
    const ToolRun run = texdump("flat.jpg out.pam", dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string pam = tooltest::readWholeFile(dir.file("out.pam"));
    const std::string header = "P7\nWIDTH 16\nHEIGHT 16\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
    // This must stop the test on a mismatch: the loop below indexes the PAM by the size of flat,
    // 768 bytes after the header, and would run past the end of a shorter file.
    ASSERT_EQ(pam.size(), header.size() + flat.size());
    EXPECT_EQ(pam.substr(0, header.size()), header);
    for (size_t i = 0; i < flat.size(); ++i) {
        // The cast undoes a signed char, in which 200 would read as -56. ASSERT ends the test at
        // the first bad byte instead of reporting hundreds.
        ASSERT_NEAR(static_cast<uint8_t>(pam[header.size() + i]), flat[i], 3) << "byte " << i;
    }
}

// The two images differ in size, 1x1 and 2x2, so when both are stored under the same name the
// printed dimensions tell which one was served. SetUp only encodes them; a test decides where, and
// whether, to write them.
class TexdumpRun : public ::testing::Test {
protected:
    void SetUp() override {
        small = imagefiles::tga(1, 1, 3, imagefiles::pattern(1, 1, 3));
        large = imagefiles::tga(2, 2, 3, imagefiles::pattern(2, 2, 3));
    }
    testsupport::TempDir dir;
    std::string small, large;
};

TEST_F(TexdumpRun, DiskComesBeforeTheSources) {
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.tga"), small));
    ASSERT_TRUE(testsupport::writeFile(dir.file("folder/a.tga"), large));
    const ToolRun run = texdump("--folder folder a.tga", dir.path());
    EXPECT_EQ(run.status, 0);
    // Eleven characters cover "a.tga: 1x1," exactly. Had the folder been asked first, the line
    // would say 2x2.
    EXPECT_EQ(run.out.substr(0, 11), "a.tga: 1x1,");
}

TEST_F(TexdumpRun, SourcesAreAskedInTheOrderGiven) {
    ASSERT_EQ(::mkdir(dir.file("first").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("second").c_str(), 0755), 0);
    ASSERT_TRUE(testsupport::writeFile(dir.file("first/a.tga"), large));
    ASSERT_TRUE(testsupport::writeFile(dir.file("second/a.tga"), small));
    // Both orders are run, because one order alone would also pass if the tool had a fixed
    // preference, such as sorting the folders by name. No a.tga lies in the working directory
    // itself, as that copy would win over both sources.
    EXPECT_EQ(texdump("--folder first --folder second a.tga", dir.path()).out.substr(0, 11),
              "a.tga: 2x2,");
    EXPECT_EQ(texdump("--folder second --folder first a.tga", dir.path()).out.substr(0, 11),
              "a.tga: 1x1,");
}

TEST_F(TexdumpRun, FromAZipArchive) {
    // One member is stored and the other deflated, so both ways of reading an entry are exercised.
    // Members are asked for by their full name inside the archive, including tex/.
    const std::string archive = zipfixture::zipOf(
        {zipfixture::stored("tex/a.tga", large), zipfixture::deflated("tex/b.png",
            imagefiles::png(3, 2, 4, imagefiles::pattern(3, 2, 4)))});
    ASSERT_TRUE(testsupport::writeFile(dir.file("textures.zip"), archive));
    ToolRun run = texdump("--zip textures.zip tex/b.png", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // Adding a ZIP source prints a line of its own on standard output ahead of the summaries; the
    // folder and RAR tests expect no such line.
    EXPECT_EQ(run.out, "Added zip source: textures.zip\n"
                       "tex/b.png: 3x2, 4 components, format 0x1908, 1 levels, uncompressed, 24 bytes\n");
    run = texdump("--zip textures.zip tex/a.tga", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("tex/a.tga: 2x2, 3 components"), std::string::npos) << run.out;
}

// A file given with --zip that holds no ZIP directory is a source that serves nothing, and the
// tool names it: a failure for --list, a note before the images otherwise. A ZIP archive of no
// members has a directory.
TEST_F(TexdumpRun, ZipFileWithoutADirectoryIsNamed) {
    // This copy on disk lets the second run in the loop succeed whatever fake.zip contains, so its
    // status shows that a useless source does not make the run fail.
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.tga"), large));
    const std::string archive = zipfixture::zipOf({zipfixture::stored("tex/a.tga", large)});
    // The directory flag states whether the bytes hold a ZIP directory, and every expectation in
    // the loop follows from it. A ZIP ends with a record of at least 22 bytes that locates the
    // directory, so dropping the last 12 bytes breaks it while the member data in front stays
    // whole.
    const struct {
        const char* what;
        std::string bytes;
        bool directory;
    } cases[] = {
        {"PNG", imagefiles::png(3, 2, 3, imagefiles::pattern(3, 2, 3)), false},
        {"empty", "", false},
        {"cut archive", archive.substr(0, archive.size() - 12), false},
        {"no members", zipfixture::zipOf({}), true},
        {"archive", archive, true},
    };
    const std::string note = "texdump: fake.zip: no ZIP directory (not a ZIP archive?)\n";
    for (const auto& c : cases) {
        ASSERT_TRUE(testsupport::writeFile(dir.file("fake.zip"), c.bytes));
        ToolRun run = texdump("--zip fake.zip --list", dir.path());
        EXPECT_EQ(run.status, c.directory ? 0 : 1) << c.what;
        EXPECT_EQ(run.err, c.directory ? "" : note) << c.what;
        // rfind with position 0 can match only at the start, so this is a prefix test. The line is
        // expected even for files without a directory: the source is added first and complained
        // about afterwards.
        EXPECT_EQ(run.out.rfind("Added zip source: fake.zip\n", 0), 0u) << c.what;
        run = texdump("--zip fake.zip a.tga", dir.path());
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(run.err, c.directory ? "" : note) << c.what;
        EXPECT_EQ(run.out, "Added zip source: fake.zip\n"
                           "a.tga: 2x2, 3 components, format 0x1907, 1 levels, uncompressed, 12 bytes\n")
            << c.what;
    }
}

// A --folder that is not a folder serves nothing and is named, as a ZIP file without a
// directory is; the images are still looked up. A real folder (the control) gets no line and
// serves its image.
TEST_F(TexdumpRun, FolderThatIsNoFolderIsNamed) {
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    ASSERT_TRUE(testsupport::writeFile(dir.file("folder/b.tga"), large));
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.tga"), large));
    ASSERT_TRUE(testsupport::writeFile(dir.file("notes.txt"), "text"));
    const std::string a = "a.tga: 2x2, 3 components, format 0x1907, 1 levels, uncompressed, 12 bytes\n";
    // An empty note marks the real folder, and the loop tests its first character to choose
    // between the two sets of expectations.
    const struct {
        const char* folder;
        const char* note;
    } cases[] = {
        {"none", "texdump: none: No such file or directory\n"},
        {"notes.txt", "texdump: notes.txt: Not a directory\n"},
        {"folder", ""},
    };
    for (const auto& c : cases) {
        // a.tga is in the working directory and b.tga only inside the real folder. The first run
        // therefore succeeds in all three cases, while the second succeeds only when the folder
        // can serve its image.
        ToolRun run = texdump(std::string("--folder ") + c.folder + " a.tga", dir.path());
        EXPECT_EQ(run.status, 0) << c.folder;
        EXPECT_EQ(run.err, c.note) << c.folder;
        EXPECT_EQ(run.out, a) << c.folder;
        run = texdump(std::string("--json --folder ") + c.folder + " b.tga", dir.path());
        EXPECT_EQ(run.status, *c.note ? 1 : 0) << c.folder;
        // With --json a bad folder is reported as an object on standard output, and it must come
        // first, at position 0. For the real folder that text must be absent, and the object for
        // b.tga takes position 0 instead.
        EXPECT_EQ(run.out.find("{\"path\":\"" + std::string(c.folder) + "\",\"error\":"), *c.note ? 0u : std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("{\"path\":\"b.tga\",\"width\":2"), *c.note ? std::string::npos : 0u) << run.out;
    }
}

TEST_F(TexdumpRun, FromARarArchive) {
    const std::string archive = rarfixture::archive({rarfixture::file("a.tga", large)});
    ASSERT_TRUE(testsupport::writeFile(dir.file("textures.rar"), archive));
    const ToolRun run = texdump("--rar textures.rar a.tga", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "a.tga: 2x2, 3 components, format 0x1907, 1 levels, uncompressed, 12 bytes\n");
}

TEST_F(TexdumpRun, MissingImageFailsWithTheLibrarysMessage) {
    const ToolRun run = texdump("--folder . none.png", dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Two lines are expected: the library's own, then texdump's with the reason. The reason
    // mentions both places searched, the disk and the sources.
    EXPECT_EQ(run.err, "Cannot load \"none.png\"\n"
                       "texdump: none.png: No such file or directory, nor found in the sources\n");
}

TEST_F(TexdumpRun, UndecodableImageFailsWithTheLibrarysMessage) {
    ASSERT_TRUE(testsupport::writeFile(dir.file("broken.png"), std::string("not a png")));
    const ToolRun run = texdump("broken.png out.pam", dir.path());
    EXPECT_EQ(run.status, 1);
    // Only the start is compared, leaving the wording of the decoder's reason open here.
    EXPECT_EQ(run.err.rfind("No loader for broken.png !!!\ntexdump: broken.png: ", 0), 0u) << run.err;
    EXPECT_FALSE(pathExists(dir.file("out.pam")));
}

TEST_F(TexdumpRun, SourceThatCannotBeReadFails) {
    // (A file that is no ZIP archive is a source with no entries, not a failed one.)
    ASSERT_TRUE(testsupport::writeFile(dir.file("bad.rar"), std::string("no archive here")));
    const struct {
        const char* option;
        const char* message;
    } cases[] = {
        {"--rar bad.rar", "texdump: bad.rar: not a RAR archive that can be read\n"},
        {"--rar none.rar", "texdump: none.rar: No such file or directory\n"},
        {"--zip none.zip", "texdump: none.zip: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = texdump(std::string(c.option) + " a.tga", dir.path());
        EXPECT_EQ(run.status, 1) << c.option;
        // The message has to be the whole of standard error. No a.tga exists in this test, so
        // looking it up would have added lines of its own: the run ends at the source that failed.
        EXPECT_EQ(run.err, c.message);
    }
}

// The build tree's texdump reads a committed RAR with no variable set (the library's built-in
// helper); with a helper named that cannot run, it says so and what to do, not that the archive
// is damaged.
TEST_F(TexdumpRun, RarArchiveWithTheBuiltInHelperOrOneThatCannotRun) {
    const std::string archive = testsupport::sourceDir() + "/tests/install/hello.rar";
    const std::string list = quoted(TEXDUMP_PATH) + " --rar " + quoted(archive) + " --list";
    // Going through env with -u removes the variable for the child alone, so a value set in the
    // developer's shell cannot change the outcome.
    ToolRun run = runTool("/usr/bin/env", "-u SHADOWKIT_RAR_HELPER " + list, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, archive + ": Notes/Hello.txt, 25 bytes\n");
    EXPECT_EQ(run.err, "");
    // The helper path points into the fresh temporary folder, where nothing called none has been
    // created, so starting it must fail with "No such file or directory".
    run = runTool("/usr/bin/env", "SHADOWKIT_RAR_HELPER=" + quoted(dir.file("none")) + " " + list, dir.path());
    EXPECT_EQ(run.status, 1);
    const std::string problem = "cannot read RAR archives: the helper " + dir.file("none") +
                                " cannot be started: No such file or directory (it is named by SHADOWKIT_RAR_HELPER); "
                                "set SHADOWKIT_RAR_HELPER to the helper's path, or unset it to use the library's own";
    // The same problem text appears twice: once from the library with its own prefix, then from
    // texdump with the archive's name in front.
    EXPECT_EQ(run.err, "shadowkit: " + problem + "\ntexdump: " + archive + ": " + problem + "\n");
}

// The ZIP source refuses an archive whole when one member's name is 1,024 bytes or more: texdump
// says so, registering it and listing it. A name one byte shorter is listed.
TEST_F(TexdumpRun, ZipWithAnOverlongMemberNameIsNamedSo) {
    // This name has 1,023 characters, the longest accepted. Adding the "x" makes 1,024 and trips
    // the limit. The refused archive also holds a.tga, whose short name does not save it: asking
    // for that member fails with the same message as listing does.
    const std::string longest(1023, 'n');
    ASSERT_TRUE(testsupport::writeFile(dir.file("long.zip"),
        zipfixture::zipOf({zipfixture::stored("a.tga", small), zipfixture::stored(longest + "x", small)})));
    ASSERT_TRUE(testsupport::writeFile(dir.file("fits.zip"), zipfixture::zipOf({zipfixture::stored(longest, small)})));
    const std::string reason =
        "texdump: long.zip: a member name of 1,024 bytes or more: the ZIP source refuses the whole archive\n";
    for (const char* arguments : {"--zip long.zip a.tga", "--zip long.zip --list"}) {
        const ToolRun run = texdump(arguments, dir.path());
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_EQ(run.err, reason) << arguments;
    }
    const ToolRun fits = texdump("--zip fits.zip --list", dir.path());
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(fits.out,
              "Added zip source: fits.zip\nfits.zip: " + longest + ", " + std::to_string(small.size()) + " bytes\n");
}

// A compressed image is described, but has no PAM form: the asked-for file is not made.
TEST_F(TexdumpRun, CompressedImageWritesNoPam) {
    // A 4x4 DXT1 picture is a single block of 8 bytes, which is the size in the expected line.
    ASSERT_TRUE(testsupport::writeFile(dir.file("blocks.dds"), imagefiles::dxt1(4, 4, 1)));
    const ToolRun run = texdump("blocks.dds out.pam", dir.path());
    EXPECT_EQ(run.status, 1);
    // The description is still printed although the run fails: only the conversion is refused, and
    // that refusal sets the status to 1.
    EXPECT_EQ(run.out, "blocks.dds: 4x4, 3 components, format 0x83F0, 1 levels, compressed, 8 bytes\n");
    EXPECT_EQ(run.err, "texdump: out.pam: a compressed image has no PAM or PNG form\n");
    EXPECT_FALSE(pathExists(dir.file("out.pam")));
}

TEST_F(TexdumpRun, UnwritablePamFails) {
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.tga"), small));
    // The missing parent folders are not created for the output; the error names the output path
    // as given, not the image.
    const ToolRun run = texdump("a.tga no/such/folder/out.pam", dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "texdump: no/such/folder/out.pam: No such file or directory\n");
}

TEST_F(TexdumpRun, UsageErrorsExitWithTwoAndShowTheUsage) {
    // None of the files named here exist, so status 2 instead of 1 also shows that the command
    // line is judged before anything is opened. The last entries concern --list: it needs an
    // archive, a folder does not count as one, and it takes no image beside it.
    for (const char* arguments : {"", "-o b.pam a.tga c.tga", "--folder", "--zip", "--rar",
                                  "--colour a.tga", "--folder . --unknown a.tga", "-o",
                                  "-o a.bmp b.tga", "--list", "--folder . --list",
                                  "--zip a.zip --list b.tga"}) {
        const ToolRun run = texdump(arguments, dir.path());
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_NE(run.err.find("usage: texdump [--folder DIR"), std::string::npos) << arguments;
    }
}

TEST_F(TexdumpRun, HelpPrintsTheUsageAndSucceeds) {
    // Help wins wherever it stands, even after a.tga, which does not exist here. Unlike a usage
    // error, it prints to standard output and leaves standard error empty.
    for (const char* arguments : {"--help", "-h", "--folder . --help", "a.tga --help"}) {
        const ToolRun run = texdump(arguments, dir.path());
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_EQ(run.out.rfind("usage: texdump [--folder DIR | --zip ARCHIVE | --rar ARCHIVE]... "
                                "[--json] PATH...\n", 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// A PNG or JPEG header field rewritten after encoding; a PNG header keeps a right CRC.
std::string withPngColourType(std::string file, uint8_t colourType) {
    // Offsets follow from the PNG layout: an 8-byte signature, a 4-byte length, then the type IHDR
    // at 12 and its 13 data bytes at 16. Colour type is the tenth of those, at 25. The CRC covers
    // type and data, 4 + 13 = 17 bytes from 12, and is stored at 29 with the high byte first.
    // Leaving the old CRC would get the file rejected for its checksum before the colour type
    // mattered. The input must be at least 33 bytes long.
    file[25] = static_cast<char>(colourType);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.data() + 12), 17);
    for (int i = 0; i < 4; ++i) file[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return file;
}

std::string withJpegFrameMarker(std::string file, uint8_t marker) {
    // FF C0 is the marker that opens a baseline frame; changing its second byte makes the same
    // data claim another coding process, such as C3 for lossless. A file without that marker is
    // returned unchanged.
    const size_t frame = file.find("\xFF\xC0");
    if (frame != std::string::npos) file[frame + 1] = static_cast<char>(marker);
    return file;
}

// The refusal names the variant in words; each library line is printed once, before the
// texture library's "No loader" line and texdump's reason: the file is decoded once.
TEST_F(TexdumpRun, RefusalsNameTheVariantAndLibraryLinesComeOnce) {
    const std::string png = imagefiles::png(4, 4, 3, imagefiles::pattern(4, 4, 3));
    const std::string jpeg = imagefiles::jpeg(16, 16, imagefiles::pattern(16, 16, 3));
    std::string v5 = imagefiles::bmp(2, 2, imagefiles::pattern(2, 2, 3));
    v5[14] = 124; // ImageMagick's default header size; nothing past the size is read
    std::string dx10 = imagefiles::dxt1(4, 4, 1);
    // The FourCC sits at 84: 4 bytes of magic, 72 bytes of header before the pixel format, and 8
    // bytes into that. Replacing it turns DXT1 into DX10 without adding the extra header that DX10
    // calls for.
    dx10.replace(84, 4, "DX10");
    // An empty err means the file loads, and the loop derives the exit status from that. For
    // cut.png, the 20 bytes removed are the 12-byte IEND chunk and 8 more before it, so the image
    // data itself is left incomplete.
    const struct {
        const char* name;
        std::string bytes;
        const char* err;
    } cases[] = {
        {"v5.bmp", v5,
         "No loader for v5.bmp !!!\ntexdump: v5.bmp: BMP: a variant of the format that is not decoded: a 124-byte "
         "information header (BITMAPV5HEADER, ImageMagick's default), 24 bits per pixel, no compression; decoded is "
         "the 40-byte BITMAPINFOHEADER (ImageMagick writes it for BMP3:FILE.bmp) with 1, 2, 4, 8, 24 or 32 bits per "
         "pixel, uncompressed, or RLE8 at 8 bits and RLE4 at 4\n"},
        {"dx10.dds", dx10,
         "No loader for dx10.dds !!!\ntexdump: dx10.dds: DDS: a variant of the format that is not decoded: FourCC "
         "'DX10' (the DX10 extended header); decoded are the FourCCs 'DXT1', 'DXT3' and 'DXT5', and uncompressed "
         "pixels of 8 bits (one channel), 16 bits (any masks), 24 bits and 32 bits (byte-aligned masks)\n"},
        {"type5.png", withPngColourType(png, 5),
         "libpng warning: Invalid color type in IHDR\nlibpng error: Invalid IHDR data\nNo loader for type5.png !!!\n"
         "texdump: type5.png: PNG: invalid header: colour type 5 (undefined), bit depth 8; decoded are grey of 1, 2, "
         "4, 8 or 16 bits, palette of 1, 2, 4 or 8, and RGB, grey with alpha and RGBA of 8 or 16\n"},
        {"lossless.jpg", withJpegFrameMarker(jpeg, 0xC3),
         "No loader for lossless.jpg !!!\ntexdump: lossless.jpg: JPEG: a variant of the format that is not decoded: "
         "the lossless, Huffman coding process (SOF3), 8-bit samples, 3 components; decoded are 8-bit baseline, "
         "extended sequential and progressive files, Huffman or arithmetic coding, of 1 or 3 components\n"},
        {"cut.png", png.substr(0, png.size() - 20),
         "libpng error: Read error\nNo loader for cut.png !!!\ntexdump: cut.png: PNG: the image data ends early\n"},
        // A control: a defined variant that loads prints nothing at all.
        {"fine.png", png, ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(testsupport::writeFile(dir.file(c.name), c.bytes));
        // The text must be the same with and without -j 2. Exact comparison is what catches a
        // library line printed twice, or one that arrives after the "No loader" line.
        for (const char* jobs : {"", "-j 2 "}) {
            const ToolRun run = texdump(std::string(jobs) + c.name, dir.path());
            EXPECT_EQ(run.status, c.err[0] == '\0' ? 0 : 1) << c.name;
            EXPECT_EQ(run.err, c.err) << jobs << c.name;
        }
    }
}

// A JPEG cut short still decodes; libjpeg's warning is printed once.
TEST_F(TexdumpRun, TruncatedJpegWarnsOnce) {
    std::vector<uint8_t> noise(64 * 64 * 3);
    // Multiplying the index by a large odd constant gives bytes that look random yet are the same
    // on each run. Noise compresses badly, so half of the file lies well inside the picture data;
    // with a flat picture the cut could land in the headers and tables, and nothing would decode.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    const std::string jpeg = imagefiles::jpeg(64, 64, noise);
    ASSERT_TRUE(testsupport::writeFile(dir.file("cut.jpg"), jpeg.substr(0, jpeg.size() / 2)));
    const ToolRun run = texdump("cut.jpg", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // A warning is not a failure: the status stays 0 and the summary still gives the full 64x64
    // size from the header, even though the lower part of the picture was never in the file.
    EXPECT_EQ(run.err, "Premature end of JPEG file\n");
    EXPECT_EQ(run.out.rfind("cut.jpg: 64x64, 3 components", 0), 0u) << run.out;
}

// After "--" every word is a path, so a file whose name starts with dashes can be read.
TEST_F(TexdumpRun, DoubleDashEndsTheOptions) {
    ASSERT_TRUE(testsupport::writeFile(dir.file("--help.tga"), small));
    const ToolRun run = texdump("-- --help.tga", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The 18 characters compared reach up to the component count. Seeing the file name at the
    // start shows that the word was read as a path and not as an option.
    EXPECT_EQ(run.out.substr(0, 18), "--help.tga: 1x1, 3");
}

} // namespace
