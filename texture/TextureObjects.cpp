#include "texture/TextureObjects.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <GL/gl.h>
#include <GL/glext.h>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "glext/internal/GlVersion.h"
#include "loaders/DdsLoader.h"
#include "texture/LoaderRegistry.h"
#include "texture/Texture.h"
#include "texture/internal/FlatTextures.h"
#include "texture/internal/ImageSpecification.h"
#include "texture/internal/TextureImageDecoding.h"
#include "texture/internal/TextureTargets.h"

namespace {

constexpr GLenum kTextureRectangle = 0x84F5;
// GL_CLAMP_TO_EDGE as the float the cube makers pass to glTexParameterf.
constexpr GLfloat kClampToEdgeFloat = 33071.0f;

GLint minificationFilter(bool mipmap) { return mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR; }

GLuint beginTexture(GLenum kind) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(kind, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return name;
}

// A texture whose image could not be had is given back to GL rather than left to nobody.
GLuint discardTexture(GLuint name) {
    glDeleteTextures(1, &name);
    return 0;
}

void setCubeMapWrapModes() {
    glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, kClampToEdgeFloat);
    glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, kClampToEdgeFloat);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

void finishCubeMap(bool mipmap) {
    // A core context has no fixed-function texturing to enable.
    if (!glext::isCoreContext()) glEnable(GL_TEXTURE_CUBE_MAP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, minificationFilter(mipmap));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Uploads the image into the bound target; false when there is none or it cannot be uploaded.
bool uploadIntoTarget(uint32_t target, bool mipmap, std::unique_ptr<Texture> image) {
    if (!image) return false;
    if (!texspec::uploadTaken(*image, target, mipmap)) return false;
    // GL takes no texture parameter on a face target; the cube makers set the cube's filters.
    if (!isCubeMapFace(target))
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minificationFilter(mipmap));
    return true;
}

// 2D, 1D and rectangle textures: wrap modes, the image (its message printed), then the
// magnification filter.
GLuint createFlatTexture(GLenum kind, GLint wrap, bool mipmap, GLint magnification,
                         TextureImageDecoding decoding) {
    const GLuint name = beginTexture(kind);
    glTexParameteri(kind, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(kind, GL_TEXTURE_WRAP_T, wrap);
    if (!decoding.message.empty()) std::fputs(decoding.message.c_str(), stderr);
    if (!uploadIntoTarget(kind, mipmap, std::move(decoding.image))) return discardTexture(name);
    glTexParameteri(kind, GL_TEXTURE_MAG_FILTER, magnification);
    return name;
}

} // namespace

Texture* loadTextureImage(const char* path) {
    TextureImageDecoding decoding = decodeTextureImage(path);
    if (!decoding.message.empty()) std::fputs(decoding.message.c_str(), stderr);
    return decoding.image.release();
}

bool loadIntoTarget(uint32_t target, bool mipmap, const char* path) {
    return uploadIntoTarget(target, mipmap, std::unique_ptr<Texture>(loadTextureImage(path)));
}

uint32_t createFlatTexture(FlatTextureKind kind, bool mipmap, TextureImageDecoding decoding) {
    switch (kind) {
    case FlatTextureKind::texture2D:
        return createFlatTexture(GL_TEXTURE_2D, GL_REPEAT, mipmap, GL_LINEAR, std::move(decoding));
    case FlatTextureKind::texture1D:
        return createFlatTexture(GL_TEXTURE_1D, GL_REPEAT, mipmap, GL_LINEAR, std::move(decoding));
    case FlatTextureKind::rectangle: {
        // GL_CLAMP went with the compatibility features; a core context clamps to the edge.
        const GLint wrap = glext::isCoreContext() ? GL_CLAMP_TO_EDGE : GL_CLAMP;
        return createFlatTexture(kTextureRectangle, wrap, false, GL_NEAREST, std::move(decoding));
    }
    }
    return 0;
}

uint32_t createTexture2D(bool mipmap, const char* path) {
    return createFlatTexture(FlatTextureKind::texture2D, mipmap, decodeTextureImage(path));
}

uint32_t createTexture1D(bool mipmap, const char* path) {
    return createFlatTexture(FlatTextureKind::texture1D, mipmap, decodeTextureImage(path));
}

uint32_t createTextureRect(const char* path) {
    return createFlatTexture(FlatTextureKind::rectangle, false, decodeTextureImage(path));
}

uint32_t createCubeMap(bool mipmap, const char* const paths[6]) {
    if (paths == nullptr) return 0;
    const GLuint name = beginTexture(GL_TEXTURE_CUBE_MAP);
    setCubeMapWrapModes();
    for (GLenum face = 0; face < 6; ++face) {
        if (!loadIntoTarget(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, mipmap, paths[face]))
            return discardTexture(name);
    }
    finishCubeMap(mipmap);
    return name;
}

uint32_t createCubeMapFromDds(bool mipmap, const char* path) {
    std::unique_ptr<Texture> faces[6];
    {
        std::unique_ptr<FileData> file(findFile(path));
        if (!file) return 0;
        Texture* loaded[6] = {};
        DdsLoader loader;
        if (!loader.loadCubeMap(file.get(), loaded)) return 0;
        for (int face = 0; face < 6; ++face) faces[face].reset(loaded[face]);
    }

    const GLuint name = beginTexture(GL_TEXTURE_CUBE_MAP);
    setCubeMapWrapModes();
    // NOTE: Mesa 22 crashes deriving a face's chain while the +X face is absent; without +X the
    // cube map is incomplete and cannot be sampled anyway, so no chain is asked for then.
    const bool core = glext::isCoreContext();
    if (mipmap && faces[0] && !core) glTexParameteri(GL_TEXTURE_CUBE_MAP, kGenerateMipmap, GL_TRUE);
    for (GLenum face = 0; face < 6; ++face) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        if (faces[face] && !texspec::uploadTaken(*faces[face], target, false))
            return discardTexture(name);
        faces[face].reset();
    }
    // The core form of the chain: made once the six faces are there (none while one lacks).
    if (mipmap && core) texspec::generateMipmaps(GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    finishCubeMap(mipmap);
    return name;
}
