// Every upload, and every maker built on one, reads its image as tight rows whatever unpack
// state or pixel buffer the caller left bound, and gives that state back: the texels read back
// are those made under GL's initial state, for each caller state of the table.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "TinyImages.h"
#include "glext/GlExtensions.h"
#include "support/CallerPixelStore.h"
#include "support/FreshRegistries.h"
#include "support/GlTestMain.h"
#include "support/TestPaths.h"
#include "texture/ProceduralTextures.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Each face's levels, largest first.
using Texels = std::vector<Bytes>;

constexpr GLenum kRectangle = 0x84F5;
constexpr GLenum kDxt1Rgb = 0x83F0;

// One row of the parameter table: a way to make a texture and what is needed to read it back. A
// make that gives 0 counts as a failure.
struct Uploader {
    const char* name;
    GLenum kind; // what the texture is read back as
    bool compressed;
    bool leavesUnpackAlignmentOne; // the makers set it, as specified
    // Makes a texture from the files of dir and gives its name.
    std::function<GLuint(const testsupport::TempDir& dir)> make;
};

// GoogleTest finds this by its name and prints the row's name instead of the raw bytes of the
// struct.
void PrintTo(const Uploader& uploader, std::ostream* out) { *out << uploader.name; }

// The new name stays bound to kind, so the upload that follows fills it. The caller has to delete
// it.
GLuint boundTexture(GLenum kind) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(kind, name);
    return name;
}

// The bytes are copied as tight rows: 3 by 2 with three components is 18 bytes in rows of 9. Such
// a row is no multiple of four, so its texels depend on the unpack alignment unless the upload
// sets that itself.
std::unique_ptr<Texture> image(int width, int height, int components, uint8_t seed) {
    auto made = std::make_unique<Texture>(width, height, components, 1);
    const Bytes bytes = tiny::pattern(size_t(width) * height * components, seed);
    std::memcpy(made->getData(), bytes.data(), bytes.size());
    return made;
}

// The texture is bound first because upload is told only the target, not the name. The picture is
// freed on return; the texture lives on in GL.
GLuint uploaded(GLenum kind, bool mipmap, std::unique_ptr<Texture> picture) {
    const GLuint name = boundTexture(kind);
    picture->upload(kind, mipmap);
    return name;
}

std::string path(const testsupport::TempDir& dir, const char* file) { return dir.file(file); }

// The rows hold functions, not finished textures, because each one runs several times in a test:
// once for the reference and once under each caller state. The file names used here must match
// those SetUp writes.
const std::vector<Uploader>& uploaders() {
    static const std::vector<Uploader> table = {
        {"Texture2D", GL_TEXTURE_2D, false, false,
         [](auto&) { return uploaded(GL_TEXTURE_2D, false, image(3, 2, 3, 1)); }},
        {"Texture2DMipmapped", GL_TEXTURE_2D, false, false,
         [](auto&) { return uploaded(GL_TEXTURE_2D, true, image(4, 4, 4, 2)); }},
        {"AlphaTexture2D", GL_TEXTURE_2D, false, false,
         [](auto&) { return uploaded(GL_TEXTURE_2D, false, image(3, 3, 1, 3)); }},
        {"Texture1D", GL_TEXTURE_1D, false, false,
         [](auto&) { return uploaded(GL_TEXTURE_1D, false, image(5, 1, 3, 4)); }},
        {"Texture1DMipmapped", GL_TEXTURE_1D, false, false,
         [](auto&) { return uploaded(GL_TEXTURE_1D, true, image(4, 1, 3, 5)); }},
        {"CompressedTexture", GL_TEXTURE_2D, true, false,
         [](auto&) {
             const GLuint name = boundTexture(GL_TEXTURE_2D);
             // DXT1 takes 8 bytes for each 4 by 4 block: level 0 of 8 by 8 has four blocks, 32
             // bytes, and level 1 of 4 by 4 has one, 8 bytes, which makes 40 for the two levels.
             CompressedTexture picture(8, 8, 3, kDxt1Rgb, 2, 40);
             const Bytes blocks = tiny::pattern(40, 6);
             std::memcpy(picture.getData(), blocks.data(), blocks.size());
             picture.upload(GL_TEXTURE_2D, true);
             return name;
         }},
        {"NormalMapChain", GL_TEXTURE_2D, false, false,
         [](auto&) {
             const GLuint name = boundTexture(GL_TEXTURE_2D);
             // The temporary image lives until the end of this statement, so the raw pointer holds
             // for the whole call.
             uploadNormalMapChain(GL_TEXTURE_2D, true, image(4, 4, 4, 7).get());
             return name;
         }},
        {"NormalizationCubeMap", GL_TEXTURE_CUBE_MAP, false, true,
         [](auto&) { return createNormalizationCubeMap(3, false); }},
        {"NormalizationCubeMapMipmapped", GL_TEXTURE_CUBE_MAP, false, true,
         [](auto&) { return createNormalizationCubeMap(4, true); }},
        {"CreateTexture2D", GL_TEXTURE_2D, false, true,
         [](auto& dir) { return createTexture2D(true, path(dir, "rgb3x3.tiny").c_str()); }},
        {"CreateTexture1D", GL_TEXTURE_1D, false, true,
         [](auto& dir) { return createTexture1D(false, path(dir, "rgb3x3.tiny").c_str()); }},
        {"CreateTextureRect", kRectangle, false, true,
         [](auto& dir) { return createTextureRect(path(dir, "rgb3x3.tiny").c_str()); }},
        {"CreateCubeMap", GL_TEXTURE_CUBE_MAP, false, true,
         [](auto& dir) {
             // The path needs a named string here, since the six pointers must stay valid until
             // createCubeMap returns. All faces share one picture.
             const std::string face = path(dir, "rgb3x3.tiny");
             const char* const faces[6] = {face.c_str(), face.c_str(), face.c_str(),
                                           face.c_str(), face.c_str(), face.c_str()};
             return createCubeMap(false, faces);
         }},
        {"CreateCubeMapFromDds", GL_TEXTURE_CUBE_MAP, true, true,
         [](auto& dir) { return createCubeMapFromDds(false, path(dir, "cube.dds").c_str()); }},
        {"CreateNormalMapTexture", GL_TEXTURE_2D, false, true,
         [](auto& dir) { return createNormalMapTexture(true, path(dir, "rgb4x4.tiny").c_str()); }},
        {"CreateNormalMapFromHeightMap", GL_TEXTURE_2D, false, true,
         [](auto& dir) {
             return createNormalMapFromHeightMap(true, path(dir, "grey3x3.tiny").c_str(), 2.0f);
         }},
        {"CreateNormalHeightMapFromHeightMap", GL_TEXTURE_2D, false, true,
         [](auto& dir) {
             return createNormalHeightMapFromHeightMap(false, path(dir, "grey3x3.tiny").c_str(),
                                                       2.0f);
         }},
    };
    return table;
}

// A query that GL rejects leaves value at 0, which readTexels takes as the end of the levels.
GLint levelParameter(GLenum target, GLint level, GLenum which) {
    GLint value = 0;
    glGetTexLevelParameteriv(target, level, which, &value);
    return value;
}

// Compressed levels are read as their stored blocks, with the size asked from GL; others are
// converted to RGBA bytes, whatever components the picture had.
Bytes readLevel(GLenum target, GLint level, bool compressed) {
    if (compressed) {
        Bytes bytes(size_t(levelParameter(target, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE)));
        glGetCompressedTexImageARB(target, level, bytes.data());
        return bytes;
    }
    const size_t size = size_t(levelParameter(target, level, GL_TEXTURE_WIDTH)) *
                        size_t(levelParameter(target, level, GL_TEXTURE_HEIGHT)) * 4;
    Bytes bytes(size);
    // Only the pack side is touched, so the unpack state under test stays as it is. Afterwards the
    // alignment goes back to 4, GL's initial value.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return bytes;
}

// Every level of every face of the bound texture.
Texels readTexels(const Uploader& uploader) {
    std::vector<GLenum> targets{uploader.kind};
    // Levels of a cube map are queried and read through its face targets, whose six values follow
    // one another.
    if (uploader.kind == GL_TEXTURE_CUBE_MAP) {
        targets.clear();
        for (int face = 0; face < 6; ++face) targets.push_back(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
    }
    // 16 is only a cap, as the loop ends at the first level without width: a full chain from 4 by
    // 4 stops after levels 0, 1 and 2.
    const GLint levels = uploader.kind == kRectangle ? 1 : 16; // a rectangle has level 0 alone
    Texels texels;
    for (GLenum target : targets) {
        for (GLint level = 0;
             level < levels && levelParameter(target, level, GL_TEXTURE_WIDTH) > 0; ++level)
            texels.push_back(readLevel(target, level, uploader.compressed));
    }
    return texels;
}

// Runs once for each row of the table, with the picture files written anew into the test's own
// folder.
class CallerUnpackState : public testsupport::FreshRegistries,
                          public ::testing::WithParamInterface<Uploader> {
protected:
    void SetUp() override {
        // This override replaces the base's SetUp, so the base has to be called by hand, and
        // before the loader is registered.
        FreshRegistries::SetUp();
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        tiny::registerTinyLoader("tiny");
        // The pattern lengths are width times height times components: 27, 48 and 9 bytes.
        ASSERT_TRUE(write("rgb3x3.tiny", tiny::imageFile(3, 3, 3, tiny::pattern(27, 9))));
        ASSERT_TRUE(write("rgb4x4.tiny", tiny::imageFile(4, 4, 3, tiny::pattern(48, 10))));
        ASSERT_TRUE(write("grey3x3.tiny", tiny::imageFile(3, 3, 1, tiny::pattern(9, 11))));
        ASSERT_TRUE(write("cube.dds", tiny::ddsDxt1(8, 8, 1, 0x3F)));
        // GL may hold several error flags and gives back one a call, so they are drained until
        // none is left. An old error would otherwise fail the test's own checks.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    bool write(const char* name, const std::string& bytes) {
        return testsupport::writeFile(dir.file(name), bytes);
    }

    // The texels of a texture made by the uploader, which is then deleted.
    Texels makeAndRead(const Uploader& uploader) {
        GLuint name = uploader.make(dir);
        // The empty result fails the test's check on the reference.
        if (name == 0) return {};
        // Reading goes through the binding, so the texture is bound again whatever the maker left
        // bound.
        glBindTexture(uploader.kind, name);
        Texels texels = readTexels(uploader);
        glDeleteTextures(1, &name);
        // Done for every kind, so that a cube map enable left by a maker does not carry over to
        // the next run; it has no effect when already off.
        glDisable(GL_TEXTURE_CUBE_MAP);
        return texels;
    }

    testsupport::TempDir dir;
};

// The reference is made before any caller state is set. Then each state is set in turn, the same
// maker runs again, and its errors, the state it leaves and its texels are checked.
TEST_P(CallerUnpackState, TexelsAsUnderTheInitialStateAndCallersStateKept) {
    const Uploader& uploader = GetParam();
    // The entry point is null where the extension is absent, so the test skips before it calls a
    // maker.
    if (uploader.compressed && glCompressedTexImage2DARB == nullptr)
        GTEST_SKIP() << "no compressed textures";
    const Texels reference = makeAndRead(uploader);
    ASSERT_FALSE(reference.empty());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    for (const testsupport::CallerPixelState& state : testsupport::callerPixelStates()) {
        SCOPED_TRACE(state.name);
        Texels texels;
        {
            testsupport::CallerPixelStore caller(testsupport::PixelSide::unpack, state);
            ASSERT_TRUE(caller.isSet());
            GLuint name = uploader.make(dir);
            // The error and the state are checked straight after make, before the binding and
            // reading below make GL calls of their own.
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            // The flag tells the comparison that this maker leaves the unpack alignment at 1.
            EXPECT_EQ(caller.differences(uploader.leavesUnpackAlignmentOne), "");
            // This ends the test, leaving the remaining states untried, so it comes after the two
            // checks that only record a failure.
            ASSERT_NE(name, 0u);
            glBindTexture(uploader.kind, name);
            texels = readTexels(uploader);
            glDeleteTextures(1, &name);
            glDisable(GL_TEXTURE_CUBE_MAP);
        }
        // Equality covers the number of levels as well as their bytes, and a failure prints no
        // byte dump.
        EXPECT_TRUE(texels == reference);
    }
}

INSTANTIATE_TEST_SUITE_P(Uploads, CallerUnpackState, ::testing::ValuesIn(uploaders()),
                         [](const ::testing::TestParamInfo<Uploader>& info) {
                             // GoogleTest makes this part of the test's name, so names in the
                             // table must be unique and hold only letters and digits.
                             return std::string(info.param.name);
                         });

} // namespace
