// How images specify themselves into a bound GL texture target.
#include "texture/Texture.h"

#include <algorithm>

#include <GL/gl.h>
#include <GL/glu.h>

#include "glext/GlExtensions.h"
#include "glext/internal/GlVersion.h"
#include "texture/internal/ImageSpecification.h"
#include "texture/internal/PixelStoreGuards.h"
#include "texture/internal/TextureTargets.h"

namespace {

// No driver has more mip levels than this; a larger stored count is a broken file.
constexpr int32_t kMaxMipLevels = 32;

GLint internalFormatFor(int32_t numComponents) {
    texspec::Formats formats;
    return texspec::formatsFor(numComponents, false, formats) ? formats.internalFormat
                                                              : numComponents;
}

} // namespace

bool Texture::upload(uint32_t target, bool mipmap) {
    if (data == nullptr) return false;
    if (glext::isCoreContext())
        return texspec::specifyCoreImage(target, mipmap, width, height, numComponents, data);
    PixelUnpackGuard tightRows;
    const GLint internalFormat = internalFormatFor(numComponents);
    if (!mipmap)
        texspec::specifyLevelZero(target == GL_TEXTURE_1D, target,
                                  texspec::Formats{internalFormat, static_cast<GLenum>(format)},
                                  width, height, data);
    else if (target == GL_TEXTURE_1D)
        gluBuild1DMipmaps(target, internalFormat, width, format, GL_UNSIGNED_BYTE, data);
    else
        gluBuild2DMipmaps(target, internalFormat, width, height, format, GL_UNSIGNED_BYTE, data);
    return true;
}

bool CompressedTexture::upload(uint32_t target, bool mipmap) {
    const texspec::CompressedImageEntry compressedImage2D = texspec::compressedImageEntry();
    if (compressedImage2D == nullptr || data == nullptr) return false;
    // A core context has the entry point by version; the formats still need the extension.
    const bool core = glext::isCoreContext();
    if (core && !extensionSupported("GL_EXT_texture_compression_s3tc")) return false;
    if (width < 0 || height < 0) return false;
    const int32_t count = mipmap ? std::min(std::max(numLevels, 1), kMaxMipLevels) : 1;

    // Every level that is specified must lie inside the buffer; check them all before any call.
    int32_t sizes[kMaxMipLevels];
    int64_t total = 0;
    for (int32_t level = 0, w = width, h = height; level < count; ++level, w /= 2, h /= 2) {
        sizes[level] = compressedLevelSize(format, std::max(w, 1), std::max(h, 1));
        if (sizes[level] < 0) return false;
        total += sizes[level];
        if (total > dataSize) return false;
    }

    // GL takes no texture parameter on a face target; the cube makers ask for the chain on
    // the cube map itself. A core context has no GL_GENERATE_MIPMAP: glGenerateMipmap follows.
    PixelUnpackGuard tightRows; // a bound unpack buffer would take data as an offset
    const bool derivedChain = mipmap && numLevels < 1;
    if (derivedChain && !core && !isCubeMapFace(target)) glTexParameteri(target, kGenerateMipmap, 1);
    int64_t offset = 0;
    for (int32_t level = 0, w = width, h = height; level < count; ++level, w /= 2, h /= 2) {
        compressedImage2D(target, level, static_cast<GLenum>(format), std::max(w, 1),
                          std::max(h, 1), 0, sizes[level], data + offset);
        offset += sizes[level];
    }
    if (derivedChain && core) texspec::generateMipmaps(target);
    return true;
}
