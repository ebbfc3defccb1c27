// The texture generator: the committed Textures/ are exactly what it makes, and they are what
// they claim to be (warm brown wood; grey metal with orange-brown rust).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/TestPaths.h"
#include "support/ToolRun.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"

namespace {

// Runs the generator into a temporary folder and compares the result with the committed pictures,
// then measures the colours and sizes of the committed files by themselves. The BMP is compared
// byte for byte, the JPEG pixel by pixel after both copies go through the library's own loader.
// The returned image is owned by the unique_ptr, and callers check it before use.
std::unique_ptr<Texture> load(const std::string& path) {
    return std::unique_ptr<Texture>(loadTextureImage(path.c_str()));
}

std::string committed(const char* name) { return testsupport::sourceDir() + "/Textures/" + name; }

class TexgenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs afresh for each test and writes to the temporary folder, so the committed files are
        // not touched. A failed assertion here keeps the test body from running.
        const tooltest::ToolRun run = tooltest::runTool(TEXGEN_PATH, tooltest::quoted(dir.path()), dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
    }
    testsupport::TempDir dir;
};

TEST_F(TexgenTest, CommittedOakIsWhatTheGeneratorWrites) {
    const std::string made = tooltest::readWholeFile(dir.file("oak.bmp"));
    // 54 bytes of headers plus pixels; a row of 256 x 3 = 768 bytes is a multiple of 4, so BMP
    // adds no padding.
    EXPECT_EQ(made.size(), 54u + 256 * 256 * 3);
    // EXPECT_TRUE on == avoids printing nearly 200 kB of binary when the files differ.
    EXPECT_TRUE(made == tooltest::readWholeFile(committed("oak.bmp")))
        << "Textures/oak.bmp differs from texgen's output: rebuild the `textures` target";
}

// The JPEG is compared after decoding, so a libjpeg that encodes a byte differently still passes.
TEST_F(TexgenTest, CommittedOxidatedDecodesToWhatTheGeneratorWrites) {
    const auto made = load(dir.file("Oxidated.jpg"));
    const auto kept = load(committed("Oxidated.jpg"));
    ASSERT_TRUE(made && kept);
    ASSERT_EQ(kept->getWidth(), 512);
    ASSERT_EQ(kept->getHeight(), 512);
    ASSERT_EQ(kept->getNumComponents(), 3);
    ASSERT_EQ(made->getWidth(), 512);
    ASSERT_EQ(made->getHeight(), 512);
    int worst = 0;
    for (size_t i = 0; i < size_t(512) * 512 * 3; ++i) {
        worst = std::max(worst, std::abs(int(made->getData()[i]) - int(kept->getData()[i])));
    }
    EXPECT_LE(worst, 4);
}

// The first three are mean channel values from 0 to 255, the last two fractions from 0 to 1.
struct ColourShare {
    double red = 0, green = 0, blue = 0;
    double rusty = 0; // share of pixels clearly orange-brown
    double grey = 0;  // share of pixels with channels within 12 of each other
};

// Sums into the fields first and divides by the pixel count at the end. The image must have three
// bytes per pixel and at least one pixel.
ColourShare measure(const Texture& image) {
    ColourShare share;
    const size_t pixels = size_t(image.getWidth()) * image.getHeight();
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = image.getData() + i * 3;
        share.red += p[0];
        share.green += p[1];
        share.blue += p[2];
        // A pixel (150, 100, 60) counts as rusty, since 150 > 130 and 100 > 60. It cannot also be
        // grey, which needs red and green less than 12 apart; (120, 100, 90) is neither, so the
        // shares need not add up to 1.
        if (p[0] > p[1] + 30 && p[1] > p[2]) share.rusty += 1;
        if (std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12) share.grey += 1;
    }
    share.red /= pixels;
    share.green /= pixels;
    share.blue /= pixels;
    share.rusty /= pixels;
    share.grey /= pixels;
    return share;
}

TEST(TexturesTest, OakIsWarmBrown) {
    const auto oak = load(committed("oak.bmp"));
    ASSERT_TRUE(oak);
    EXPECT_EQ(oak->getWidth(), 256);
    const ColourShare c = measure(*oak);
    EXPECT_GT(c.red, c.green + 25);
    EXPECT_GT(c.green, c.blue + 25);
    EXPECT_GT(c.red, 120);
    EXPECT_LT(c.red, 230);
}

TEST(TexturesTest, OxidatedIsPartlyRustPartlyBareMetal) {
    const auto metal = load(committed("Oxidated.jpg"));
    ASSERT_TRUE(metal);
    const ColourShare c = measure(*metal);
    EXPECT_GT(c.rusty, 0.3);
    EXPECT_GT(c.grey, 0.15);
}

TEST(TexturesTest, StayUnder300Kilobytes) {
    for (const char* name : {"oak.bmp", "Oxidated.jpg"}) {
        EXPECT_LT(tooltest::readWholeFile(committed(name)).size(), 300u * 1024) << name;
    }
}

TEST(TexgenUsage, WrongArgumentsExitWithTwo) {
    testsupport::TempDir dir;
    const tooltest::ToolRun run = tooltest::runTool(TEXGEN_PATH, "", dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: texgen FOLDER"), std::string::npos);
}

// A folder that does not exist yet is made with its parents; one that cannot be made is named
// with the reason. After "--" a word is a folder even when it looks like an option.
TEST(TexgenUsage, MakesTheFolderOrSaysWhyNot) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("notes.txt"), std::string("words\n")));
    const struct {
        const char* folder;
        int status;
        const char* err;
    } cases[] = {
        {"no/such/folder", 0, ""},
        {"-- --version", 0, ""},
        {"no/such/folder", 0, ""}, // again: the folders exist now
        {"notes.txt/sub", 1, "texgen: notes.txt/sub: Not a directory\n"},
        {"notes.txt", 1, "texgen: notes.txt: Not a directory\n"},
    };
    for (const auto& c : cases) {
        const tooltest::ToolRun run = tooltest::runTool(TEXGEN_PATH, c.folder, dir.path());
        EXPECT_EQ(run.status, c.status) << c.folder;
        EXPECT_EQ(run.err, c.err) << c.folder;
    }
    for (const char* written : {"no/such/folder/oak.bmp", "no/such/folder/Oxidated.jpg", "--version/oak.bmp"}) {
        EXPECT_GT(tooltest::readWholeFile(dir.file(written)).size(), 1000u) << written;
    }
}

} // namespace
