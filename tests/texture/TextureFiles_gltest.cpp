// Texture objects made from real image files through the default loaders.
#include "texture/TextureObjects.h"

#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "TinyImages.h"
#include "files/FileSources.h"
#include "glext/GlExtensions.h"
#include "support/GlTestMain.h"
#include "support/TestPaths.h"

namespace {

GLint parameter(GLenum target, GLenum which) {
    GLint value = -1;
    glGetTexParameteriv(target, which, &value);
    return value;
}

GLint level(GLenum target, GLint index, GLenum which) {
    GLint value = -1;
    glGetTexLevelParameteriv(target, index, which, &value);
    return value;
}

class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir.file(name);
        EXPECT_TRUE(testsupport::writeFile(path, bytes));
        return path;
    }

    testsupport::TempDir dir;
};

TEST_F(TextureFiles, PngWithTheWholeChain) {
    SKIP_WITHOUT_CORPUS();
    const struct {
        const char* name;
        GLint internalFormat;
    } cases[] = {
        {"basn2c08.png", 3},        // RGB
        {"basn6a08.png", 4},        // RGBA
        {"basn4a08.png", GL_ALPHA}, // grey with alpha keeps the alpha
    };
    for (const auto& c : cases) {
        const std::string path = testsupport::corpusDir() + "/png/" + c.name;
        const GLuint name = createTexture2D(true, path.c_str());
        ASSERT_NE(name, 0u) << c.name;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat) << c.name;
        for (GLint index = 0, size = 32; index < 6; ++index, size /= 2)
            EXPECT_EQ(level(GL_TEXTURE_2D, index, GL_TEXTURE_WIDTH), size) << c.name;
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    }
}

TEST_F(TextureFiles, NameFoundUnderAFolderSource) {
    SKIP_WITHOUT_CORPUS();
    ASSERT_TRUE(addFolderSource((testsupport::corpusDir() + "/png").c_str()));
    EXPECT_NE(createTexture2D(false, "basn2c08.png"), 0u);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 32);
}

class CompressedFiles : public TextureFiles {
protected:
    void SetUp() override {
        TextureFiles::SetUp();
        if (glCompressedTexImage2DARB == nullptr) GTEST_SKIP() << "no compressed textures";
    }
};

TEST_F(CompressedFiles, DdsChainIsTheFilesOwn) {
    const std::string path = write("chain.DDS", tiny::ddsDxt1(8, 8, 4, 0));
    const GLuint name = createTexture2D(true, path.c_str());
    ASSERT_NE(name, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(parameter(GL_TEXTURE_2D, 0x8191 /* GL_GENERATE_MIPMAP */), GL_FALSE);
    const GLint sizes[] = {32, 8, 8, 8};
    for (GLint index = 0; index < 4; ++index) {
        EXPECT_EQ(level(GL_TEXTURE_2D, index, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), sizes[index]);
        EXPECT_EQ(level(GL_TEXTURE_2D, index, GL_TEXTURE_WIDTH), 8 >> index);
    }
}

TEST_F(CompressedFiles, CubeMapFromSixDdsFiles) {
    std::vector<std::string> paths;
    std::vector<const char*> pointers;
    for (int face = 0; face < 6; ++face)
        paths.push_back(write("face" + std::to_string(face) + ".dds", tiny::ddsDxt1(4, 4, 3, 0)));
    for (const std::string& path : paths) pointers.push_back(path.c_str());
    const GLuint name = createCubeMap(true, pointers.data());
    ASSERT_NE(name, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    for (int face = 0; face < 6; ++face) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        EXPECT_EQ(level(target, 0, GL_TEXTURE_WIDTH), 4) << face;
        EXPECT_EQ(level(target, 2, GL_TEXTURE_WIDTH), 1) << face;
    }
}

} // namespace
