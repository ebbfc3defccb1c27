// Textures made by the batch loader are the ones the single-file makers make: the same level
// sizes, formats, texels and parameters, the same message for a file that does not load, and no
// texture object left for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "ProceduralGl.h"
#include "glext/GlExtensions.h"
#include "support/FreshRegistries.h"
#include "support/LoadMessages.h"
#include "support/GlTestMain.h"
#include "support/MixedImages.h"
#include "support/TestPaths.h"
#include "texture/DecodeImage.h"
#include "texture/TextureBatch.h"
#include "texture/TextureObjects.h"

namespace {

using mixedimages::Format;
using procgl::level;
using procgl::parameter;

constexpr GLenum kRectangle = 0x84F5;

// The switch has no default, so a kind outside the three enumerators falls through to the final
// return.
GLenum targetOf(FlatTextureKind kind) {
    switch (kind) {
    case FlatTextureKind::texture2D: return GL_TEXTURE_2D;
    case FlatTextureKind::texture1D: return GL_TEXTURE_1D;
    case FlatTextureKind::rectangle: return kRectangle;
    }
    return 0;
}

// What a made texture holds, read back from GL with the texture bound.
struct Made {
    // Stays false when the maker gave name 0; then only error and message are filled in, and state
    // and texels remain empty.
    bool exists = false;
    GLenum error = GL_NO_ERROR;
    std::vector<GLint> state; // parameters, level 0's size and format, the binding
    std::vector<uint8_t> texels;
    std::string message;

    // Texture names take no part in the comparison, because two makers give different names for
    // equal textures. Two failed loads are equal when they left the same GL error and printed the
    // same message.
    bool operator==(const Made& other) const {
        return exists == other.exists && error == other.error && state == other.state && texels == other.texels &&
               message == other.message;
    }
};

// Called right after the texture was made: the GL error it left is part of what was made (a
// DDS file's blocks do not go into a 1D texture, with either maker).
Made readBack(FlatTextureKind kind, GLuint name, const std::string& message) {
    Made made;
    // Read before anything else: glGetError clears the flag it returns, and the level and
    // parameter queries below could raise errors of their own.
    made.error = glGetError();
    procgl::clearErrors();
    made.message = message;
    made.exists = name != 0;
    if (name == 0) return made;
    const GLenum target = targetOf(kind);
    const GLenum binding = kind == FlatTextureKind::texture2D   ? GL_TEXTURE_BINDING_2D
                           : kind == FlatTextureKind::texture1D ? GL_TEXTURE_BINDING_1D
                                                                : 0x84F6; // rectangle binding
    // The binding goes in as a comparison result, 1 when the new texture is still bound, so that
    // textures with different names can have equal states. Rectangle textures have no mipmaps, so
    // 0 stands in for their level 1 width. The last entry is the unpack alignment the maker left
    // behind, which means something only because the caller sets it to 4 before each make.
    made.state = {procgl::integer(binding) == GLint(name),
                  parameter(target, GL_TEXTURE_WRAP_S),
                  parameter(target, GL_TEXTURE_WRAP_T),
                  parameter(target, GL_TEXTURE_MIN_FILTER),
                  parameter(target, GL_TEXTURE_MAG_FILTER),
                  level(target, 0, GL_TEXTURE_WIDTH),
                  level(target, 0, GL_TEXTURE_HEIGHT),
                  level(target, 0, GL_TEXTURE_INTERNAL_FORMAT),
                  kind == FlatTextureKind::rectangle ? 0 : level(target, 1, GL_TEXTURE_WIDTH),
                  procgl::integer(GL_UNPACK_ALIGNMENT)};
    // Asking for RGBA whatever the internal format makes the size width * height * 4, so files
    // with different component counts are read the same way.
    made.texels = procgl::readLevel(target, 0, GL_RGBA, 4);
    return made;
}

// The rectangle maker takes no mipmap flag, so the flag is dropped for that kind.
GLuint makeOne(FlatTextureKind kind, bool mipmap, const std::string& path) {
    switch (kind) {
    case FlatTextureKind::texture2D: return createTexture2D(mipmap, path.c_str());
    case FlatTextureKind::texture1D: return createTexture1D(mipmap, path.c_str());
    case FlatTextureKind::rectangle: return createTextureRect(path.c_str());
    }
    return 0;
}

class TextureBatchTest : public testsupport::FreshRegistries {
protected:
    void SetUp() override {
        FreshRegistries::SetUp();
        // The GL calls that follow need the test window's context, so a missing window ends the
        // set-up here and the test body does not run.
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        procgl::clearErrors();
        for (const auto& file :
             mixedimages::mixedImages(10, {Format::png, Format::jpeg, Format::bmp, Format::dds, Format::tga}, 4, 32)) {
            paths.push_back(dir.file(file.name));
            ASSERT_TRUE(testsupport::writeFile(paths.back(), file.bytes.data(), file.bytes.size()));
        }
        const std::string damaged = dir.file("damaged.bmp");
        ASSERT_TRUE(testsupport::writeFile(damaged, "BM but nothing else"));
        // The order of the two insertions matters: the missing file goes to index 2 first, and
        // index 6 is then counted in the list that already holds it. The tests rely on exactly
        // these two positions failing.
        paths.insert(paths.begin() + 2, dir.file("missing.png"));
        paths.insert(paths.begin() + 6, damaged);
    }

    testsupport::TempDir dir;
    std::vector<std::string> paths;
};

// Makes every path once with the single-file maker to get the expected results, then runs the same
// paths through a batch and compares by index. The rectangle case sets the mipmap flag that
// makeOne drops, so the batch must give the same textures with the flag set.
TEST_F(TextureBatchTest, MakesTheTexturesTheSingleFileMakersMake) {
    const struct {
        FlatTextureKind kind;
        bool mipmap;
    } cases[] = {{FlatTextureKind::texture2D, true},
                 {FlatTextureKind::texture2D, false},
                 {FlatTextureKind::texture1D, false},
                 {FlatTextureKind::rectangle, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(int(c.kind)) + (c.mipmap ? ", mipmap" : ""));
        std::vector<Made> alone;
        for (const std::string& path : paths) {
            // Reset for each file; otherwise the alignment left by the previous maker would show
            // up in this one's state.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            ::testing::internal::CaptureStderr();
            const GLuint name = makeOne(c.kind, c.mipmap, path);
            const std::string message = testsupport::loadMessagesIn(::testing::internal::GetCapturedStderr());
            alone.push_back(readBack(c.kind, name, message));
            // GL ignores name 0, so failed loads need no check. Deleting a bound texture also sets
            // the binding back to 0, so the next file starts with nothing bound.
            glDeleteTextures(1, &name);
        }
        EXPECT_FALSE(alone[2].exists);
        EXPECT_FALSE(alone[6].exists);
        EXPECT_TRUE(alone[0].exists);
        EXPECT_EQ(alone[0].error, GLenum(GL_NO_ERROR));

        TextureBatch batch(paths, c.kind, c.mipmap, BatchOptions{3, 2});
        // Textures may come in another order than the paths, so each one is matched by its index,
        // and this marks the indexes already delivered.
        std::vector<bool> seen(paths.size(), false);
        BatchTexture made;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        ::testing::internal::CaptureStderr();
        // Each next() call runs with its own stderr capture, started before the loop and again at
        // the end of every round, so a message belongs to the texture just delivered. The last
        // call, which gives false, leaves one capture open, and it is closed after the loop.
        while (batch.next(made)) {
            const std::string message = testsupport::loadMessagesIn(::testing::internal::GetCapturedStderr());
            // Fatal, because the index is used to subscript seen, paths and alone.
            ASSERT_LT(made.index, paths.size());
            EXPECT_FALSE(seen[made.index]);
            seen[made.index] = true;
            EXPECT_EQ(made.path, paths[made.index]);
            // A decoded image that GL would refuse (DDS blocks in a 1D texture) makes no texture.
            if (made.refusal != ImageRefusal::none) {
                EXPECT_EQ(made.name, 0u) << made.path;
            }
            EXPECT_TRUE(readBack(c.kind, made.name, message) == alone[made.index]) << made.path;
            if (made.name != 0) {
                EXPECT_TRUE(glIsTexture(made.name));
            }
            glDeleteTextures(1, &made.name);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            ::testing::internal::CaptureStderr();
        }
        ::testing::internal::GetCapturedStderr();
        // Together with the check against repeats above, this means that every path came exactly
        // once, including the two that fail.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), long(paths.size()));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(TextureBatchTest, CreateTextures2DGivesTheNamesInThePathsOrder) {
    ::testing::internal::CaptureStderr();
    const std::vector<uint32_t> names = createTextures2D(false, paths, BatchOptions{4, 0});
    const std::string messages = testsupport::loadMessagesIn(::testing::internal::GetCapturedStderr());
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(names.size(), paths.size());
    // The messages come as the textures are made, in the order the decodes finish.
    const std::string missing = "Cannot load \"" + paths[2] + "\"\n";
    const std::string damaged = "No loader for " + paths[6] + " !!!\n";
    EXPECT_TRUE(messages == missing + damaged || messages == damaged + missing) << messages;
    for (size_t i = 0; i < names.size(); ++i) {
        // Name 0 is expected at the two failing positions and nowhere else; the list keeps a place
        // for them, so later names do not move up.
        EXPECT_EQ(names[i] == 0, i == 2 || i == 6) << paths[i];
        if (names[i] == 0) continue;
        glBindTexture(GL_TEXTURE_2D, names[i]);
        // The texture of path i holds path i's image.
        const DecodeResult expected = decodeImageFile(paths[i].c_str());
        // The expected size comes from decoding the file again on its own, so a name stored at the
        // wrong index shows up when the sizes of the images differ.
        ASSERT_NE(expected.image, nullptr) << paths[i];
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), expected.image->getWidth()) << paths[i];
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), expected.image->getHeight()) << paths[i];
    }
    // The zeros of the failed files can stay in the list, since glDeleteTextures skips them.
    glDeleteTextures(GLsizei(names.size()), names.data());
}

} // namespace
