// Images found inside ZIP and RAR archives load into the same texture images and the same GL
// textures as the files on disk.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ArchiveImages.h"
#include "files/FileSources.h"
#include "files/RarFileSystem.h"
#include "files/ZipFileSystem.h"
#include "glext/GlExtensions.h"
#include "support/FreshRegistries.h"
#include "support/GlTestMain.h"
#include "support/RarFixture.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"

namespace {

// Holds its own copy of the decoded pixels, so it can still be compared after the Texture it came
// from is gone. The zero defaults double as the result of a failed load.
struct Image {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> pixels;
    bool operator==(const Image& other) const {
        return width == other.width && height == other.height && components == other.components &&
               pixels == other.pixels;
    }
};

// Gives the default Image, width 0 and no pixels, when the path does not load. Two failed loads
// therefore compare equal, which is why the tests first assert a known width on the disk image.
Image imageOf(const char* path) {
    std::unique_ptr<Texture> texture(loadTextureImage(path));
    Image image;
    if (!texture || !texture->getData()) return image;
    image.width = texture->getWidth();
    image.height = texture->getHeight();
    image.components = texture->getNumComponents();
    // The cast on the first factor makes the whole product size_t. A 5 x 3 image with 3 components
    // would copy 45 bytes.
    image.pixels.assign(texture->getData(), texture->getData() + size_t(image.width) * image.height * image.components);
    return image;
}

// The RGBA texels of a 2D texture made from the path, or nothing when no texture was made.
std::vector<uint8_t> texelsOf(const char* path, int width, int height) {
    // glGetTexImage below reads the texture bound to GL_TEXTURE_2D and nothing here binds the
    // name, so this counts on createTexture2D leaving its new texture bound.
    GLuint name = createTexture2D(false, path);
    if (name == 0) return {};
    // The width and height must be those of level 0, since glGetTexImage writes the whole level
    // and is not told the buffer's size. For 5 x 3 that is 60 bytes.
    std::vector<uint8_t> texels(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glDeleteTextures(1, &name);
    return texels;
}

// Writes one BMP and one TGA to disk as references; the tests pack the same bytes into an archive
// and compare what both routes give.
class ArchiveTexture : public testsupport::FreshRegistries {
protected:
    void SetUp() override {
        // This override replaces the base's SetUp, so the base's has to be called by hand. A fatal
        // assertion further down makes gtest skip the test body.
        FreshRegistries::SetUp();
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        // The differing sizes, 5 x 3 and 3 x 4, make a mix-up of the two members show as unequal
        // images.
        bmp = archiveimages::bmp(5, 3);
        tga = archiveimages::tga(3, 4);
        ASSERT_TRUE(testsupport::writeFile(dir.file("oak.bmp"), bmp));
        ASSERT_TRUE(testsupport::writeFile(dir.file("metal.tga"), tga));
    }

    testsupport::TempDir dir;
    std::string bmp, tga;
};

TEST_F(ArchiveTexture, ZipMembersLoadLikeTheFilesOnDisk) {
    // One member is deflated and the other stored, so both ways of reading a member are covered.
    // The capitals in the names differ from those in the lookups below.
    ASSERT_TRUE(testsupport::writeFile(
        dir.file("pack.zip"), zipfixture::zipOf({zipfixture::deflated("Textures/Oak.bmp", bmp),
                                                 zipfixture::stored("Textures/Metal.tga", tga)})));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(addZipSource(dir.file("pack.zip").c_str()));
    testing::internal::GetCapturedStdout();

    Image fromDisk = imageOf(dir.file("oak.bmp").c_str());
    // Without this check two failed loads would pass the comparison as equal empty images.
    ASSERT_EQ(fromDisk.width, 5);
    EXPECT_EQ(imageOf("textures\\oak.bmp"), fromDisk);
    Image tgaFromDisk = imageOf(dir.file("metal.tga").c_str());
    ASSERT_EQ(tgaFromDisk.width, 3);
    EXPECT_EQ(imageOf("TEXTURES/METAL.TGA"), tgaFromDisk);

    std::vector<uint8_t> diskTexels = texelsOf(dir.file("oak.bmp").c_str(), 5, 3);
    ASSERT_FALSE(diskTexels.empty());
    EXPECT_EQ(texelsOf("textures/oak.bmp", 5, 3), diskTexels);
    EXPECT_EQ(texelsOf("textures/metal.tga", 3, 4), texelsOf(dir.file("metal.tga").c_str(), 3, 4));
    // GL keeps an error flag set until it is read, so one check at the end covers the calls before
    // it.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ArchiveTexture, RarMembersLoadLikeTheFilesOnDisk) {
    ASSERT_TRUE(testsupport::writeFile(
        dir.file("pack.rar"),
        rarfixture::archive({rarfixture::file("textures/oak.bmp", bmp), rarfixture::file("textures/metal.tga", tga)})));
    ASSERT_TRUE(addRarSource(dir.file("pack.rar").c_str()));

    Image fromDisk = imageOf(dir.file("oak.bmp").c_str());
    ASSERT_EQ(fromDisk.width, 5);
    EXPECT_EQ(imageOf("Textures\\Oak.BMP"), fromDisk);
    EXPECT_EQ(imageOf("textures/metal.tga"), imageOf(dir.file("metal.tga").c_str()));

    std::vector<uint8_t> diskTexels = texelsOf(dir.file("oak.bmp").c_str(), 5, 3);
    ASSERT_FALSE(diskTexels.empty());
    EXPECT_EQ(texelsOf("TEXTURES/OAK.BMP", 5, 3), diskTexels);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The corpus photo, written to disk by unzip, against the same member served by each source.
class CorpusPhoto : public ArchiveTexture, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorpusPhoto, LoadsLikeTheFileOnDisk) {
    SKIP_WITHOUT_CORPUS();
    // The reference picture comes from this archive whichever archive the parameter names.
    std::string zip = testsupport::corpusDir() + "/zip/sharpcompress/Zip.deflate.zip";
    std::string disk = dir.file("test.jpg");
    // The single quotes keep the shell from splitting paths that hold spaces. A missing unzip or
    // member gives a nonzero status and stops the test here.
    ASSERT_EQ(std::system(("unzip -p '" + zip + "' jpg/test.jpg > '" + disk + "'").c_str()), 0);
    Image fromDisk = imageOf(disk.c_str());
    ASSERT_EQ(fromDisk.width, 384);
    ASSERT_EQ(fromDisk.height, 512);

    std::string archive = testsupport::corpusDir() + "/" + GetParam();
    testing::internal::CaptureStdout();
    bool added = archive.find(".zip") != std::string::npos ? addZipSource(archive.c_str())
                                                           : addRarSource(archive.c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(added);
    EXPECT_EQ(imageOf("JPG\\TEST.JPG"), fromDisk);
    EXPECT_EQ(texelsOf("jpg/test.jpg", 384, 512), texelsOf(disk.c_str(), 384, 512));
}

// An archive added here must hold jpg/test.jpg with the same picture as the reference.
INSTANTIATE_TEST_SUITE_P(Archives, CorpusPhoto,
                         ::testing::Values("zip/sharpcompress/Zip.deflate.zip", "zip/sharpcompress/Zip.none.zip",
                                           "rar/sharpcompress/ok/Rar.rar", "rar/sharpcompress/ok/Rar5.rar",
                                           "rar/sharpcompress/ok/Rar5.solid.rar"));

TEST_F(ArchiveTexture, MissingMemberMakesNoTexture) {
    ASSERT_TRUE(testsupport::writeFile(dir.file("pack.zip"),
                                       zipfixture::zipOf({zipfixture::stored("a.bmp", bmp)})));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(addZipSource(dir.file("pack.zip").c_str()));
    testing::internal::GetCapturedStdout();
    // Capturing starts only after the source is added, so the exact comparison sees just what the
    // failed lookup prints.
    testing::internal::CaptureStderr();
    EXPECT_EQ(createTexture2D(false, "b.bmp"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot load \"b.bmp\"\n");
}

} // namespace
