// The corpus's DXT files on real GL (Mesa's S3TC): every level is accepted at its size, and
// Mesa's decode of the top level matches the reference PNG within the rounding that BC1-BC3
// decoders may differ by.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "BoundTexture.h"
#include "DdsCorpus.h"
#include "files/FileData.h"
#include "glext/GlExtensions.h"
#include "loaders/DdsLoader.h"
#include "support/DdsTestFile.h"
#include "support/TestPaths.h"

using namespace ddscorpus;

namespace {

// Decoders of BC1-BC3 round the interpolated colours differently (Mesa and the reference
// differ by 1 at most here).
constexpr int kDecodeTolerance = 2;

// Each specified level holds its compressed size; nothing raised a GL error.
void expectLevels(GLenum target, const Texture& image) {
    const int32_t levels = std::max(TextureInspector::numLevels(image), 1);
    for (int32_t level = 0, w = image.getWidth(), h = image.getHeight(); level < levels;
         ++level, w = std::max(w / 2, 1), h = std::max(h / 2, 1)) {
        GLint size = 0;
        glGetTexLevelParameteriv(target, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        EXPECT_EQ(size, compressedLevelSize(image.getFormat(), w, h)) << "level " << level;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Worst channel difference. GL_COMPRESSED_RGB_S3TC_DXT1_EXT (a DXT1 file without the
// alpha-pixels flag) makes punch-through texels opaque black, where the reference keeps them
// transparent: alpha is not compared then. Colours under alpha 0 do not count.
int worstDifference(const std::vector<uint8_t>& decoded, const RgbaImage& reference,
                    bool compareAlpha) {
    int worst = 0;
    for (size_t i = 0; i + 3 < decoded.size() && i + 3 < reference.pixels.size(); i += 4) {
        const bool transparent =
            reference.pixels[i + 3] == 0 && (decoded[i + 3] == 0 || !compareAlpha);
        for (size_t c = 0; c < 4; ++c) {
            if ((transparent && c < 3) || (c == 3 && !compareAlpha)) continue;
            worst = std::max(worst, std::abs(int(decoded[i + c]) - int(reference.pixels[i + c])));
        }
    }
    return worst;
}

std::vector<CorpusFile> compressedFiles() {
    std::vector<CorpusFile> files;
    for (const CorpusFile& file : corpusFiles())
        if (file.load == Expect::Compressed) files.push_back(file);
    return files;
}

class DdsCorpusUpload : public ::testing::TestWithParam<CorpusFile> {
protected:
    void SetUp() override {
        loadGlEntryPoints();
        ASSERT_NE(glCompressedTexImage2DARB, nullptr);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

TEST_P(DdsCorpusUpload, MesaTakesEveryLevel) {
    SKIP_WITHOUT_CORPUS();
    const CorpusFile& entry = GetParam();
    FileData file((testsupport::corpusDir() + "/dds/" + entry.path).c_str());
    ASSERT_TRUE(file.isOk());
    DdsLoader loader;
    std::unique_ptr<Texture> image(loader.load(&file));
    ASSERT_NE(image, nullptr);
    {
        BoundTexture texture(GL_TEXTURE_2D);
        EXPECT_TRUE(image->upload(GL_TEXTURE_2D, true));
        expectLevels(GL_TEXTURE_2D, *image);
        if (entry.hasReference) {
            const RgbaImage reference =
                readPng(testsupport::corpusDir() + "/dds/" + referencePath(entry));
            ASSERT_EQ(reference.width, uint32_t(image->getWidth()));
            ASSERT_EQ(reference.height, uint32_t(image->getHeight()));
            std::vector<uint8_t> decoded(reference.pixels.size());
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, decoded.data());
            const bool alpha = image->getFormat() != GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
            EXPECT_LE(worstDifference(decoded, reference, alpha), kDecodeTolerance);
        }
    }
    if (entry.cubeFaces == kNotACube) return;

    Texture* faces[6] = {};
    ASSERT_TRUE(loader.loadCubeMap(&file, faces));
    std::unique_ptr<Texture> owned[6];
    for (int i = 0; i < 6; ++i) owned[i].reset(faces[i]);
    BoundTexture cube(GL_TEXTURE_CUBE_MAP);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(owned[i], nullptr);
        EXPECT_TRUE(owned[i]->upload(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, true));
        expectLevels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, *owned[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DdsCorpusUpload, ::testing::ValuesIn(compressedFiles()),
                         [](const ::testing::TestParamInfo<CorpusFile>& info) {
                             return testName(info.param);
                         });

} // namespace
