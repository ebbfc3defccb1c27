/*
 * Predicts whether OpenGL will accept an image, specifies it in a core context, and checks the
 * result afterwards. Uncompressed images are tried on a proxy target first, which costs no pixel
 * transfer; S3TC images are compared with the context's size limits. For mipmapped uploads the
 * size is first rounded to powers of two, and the image is rescaled to match. The functions work
 * on the texture bound in the current context, so both must be in place before an upload.
 */
#include "texture/internal/ImageSpecification.h"

#include <algorithm>

#include <GL/glext.h>

#include "base/HeapBuffer.h"
#include "glext/GlExtensions.h"
#include "glext/internal/GlVersion.h"
#include "texture/Texture.h"
#include "texture/internal/ImageScaling.h"
#include "texture/internal/PixelStoreGuards.h"
#include "texture/internal/TextureTargets.h"

namespace texspec {
namespace {

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// GL leaves the output alone when a query fails, so the preset 0 doubles as the answer for a
// failed query; callers read a width of 0 as no image.
GLint levelParameter(GLenum target, GLint level, GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
}

// Rectangle textures are core from OpenGL 3.1; before, an extension offers them.
bool hasRectangles() {
    return glext::reaches(glext::currentGlVersion(), 3, 1) ||
           extensionSupported("GL_ARB_texture_rectangle") ||
           extensionSupported("GL_EXT_texture_rectangle") ||
           extensionSupported("GL_NV_texture_rectangle");
}

// The proxy that answers for the target; 0 for a target these uploads do not serve, or one
// the context lacks.
GLenum proxyFor(GLenum target) {
    if (isCubeMapFace(target)) return GL_PROXY_TEXTURE_CUBE_MAP;
    switch (target) {
    case GL_TEXTURE_1D: return GL_PROXY_TEXTURE_1D;
    case GL_TEXTURE_2D: return GL_PROXY_TEXTURE_2D;
    // Without rectangle support the proxy enum itself would raise a GL error, so 0 is returned and
    // glTakesImage refuses before calling GL.
    case GL_TEXTURE_RECTANGLE: return hasRectangles() ? GL_PROXY_TEXTURE_RECTANGLE : 0;
    default: return 0;
    }
}

// Makes a one-channel GL_RED texture sample as black with the value in alpha, as GL_ALPHA does.
// The identity is written for other images too, because the swizzle stays with the texture object
// and an earlier grey upload would otherwise still apply.
void setSwizzle(GLenum target, bool grey) {
    if (!hasSwizzle()) return;
    static const GLint kGreyAsAlpha[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
    static const GLint kIdentity[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, grey ? kGreyAsAlpha : kIdentity);
}

// Faces arrive one upload at a time, and generating mipmaps for a cube map whose faces differ or
// are absent is a GL error. The positive X face is the reference: the other faces must share its
// size and internal format, and every face must be square.
bool cubeMapComplete() {
    const GLenum first = GL_TEXTURE_CUBE_MAP_POSITIVE_X;
    const GLint size = levelParameter(first, 0, GL_TEXTURE_WIDTH);
    const GLint format = levelParameter(first, 0, GL_TEXTURE_INTERNAL_FORMAT);
    if (size < 1) return false;
    for (GLenum face = first; face < first + 6; ++face) {
        if (levelParameter(face, 0, GL_TEXTURE_WIDTH) != size ||
            levelParameter(face, 0, GL_TEXTURE_HEIGHT) != size ||
            levelParameter(face, 0, GL_TEXTURE_INTERNAL_FORMAT) != format)
            return false;
    }
    return true;
}

// The four S3TC enums are consecutive, so this range covers both DXT1 forms, DXT3 and DXT5.
bool isS3tc(GLint format) {
    return format >= GL_COMPRESSED_RGB_S3TC_DXT1_EXT && format <= GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
}

bool compressedTaken(const Texture& image, GLenum target) {
    const bool face = isCubeMapFace(target);
    if (target != GL_TEXTURE_2D && !face) return false; // the 2D entry point serves no other
    if (!isS3tc(image.getFormat()) || compressedImageEntry() == nullptr ||
        !extensionSupported("GL_EXT_texture_compression_s3tc"))
        return false;
    const GLint largest = integer(face ? GL_MAX_CUBE_MAP_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE);
    const int width = image.getWidth(), height = image.getHeight();
    if (width < 1 || height < 1 || width > largest || height > largest) return false;
    return !face || width == height;
}

} // namespace

// Texture swizzles are core from OpenGL 3.3; a 3.2 context has them only by extension.
bool hasSwizzle() {
    return glext::reaches(glext::currentGlVersion(), 3, 3) ||
           extensionSupported("GL_ARB_texture_swizzle") ||
           extensionSupported("GL_EXT_texture_swizzle");
}

// A core context has neither GL_ALPHA images nor bare component counts as internal formats, so one
// channel is stored as red there and setSwizzle moves it to alpha. Other counts, 2 included,
// return false and leave formats untouched.
bool formatsFor(int components, bool core, Formats& formats) {
    switch (components) {
    // The bare count 1 would mean GL_LUMINANCE, which takes its value from the red channel of
    // the GL_ALPHA pixels and so turns every texel black and opaque.
    case 1: formats = core ? Formats{GL_R8, GL_RED} : Formats{GL_ALPHA, GL_ALPHA}; return true;
    case 3: formats = core ? Formats{GL_RGB8, GL_RGB} : Formats{3, GL_RGB}; return true;
    case 4: formats = core ? Formats{GL_RGBA8, GL_RGBA} : Formats{4, GL_RGBA}; return true;
    default: return false;
    }
}

// The caller passes oneDimensional separately because target may be a proxy enum, which no longer
// equals GL_TEXTURE_1D. Null pixels are enough for a proxy query.
void specifyLevelZero(bool oneDimensional, GLenum target, const Formats& formats, int width,
                      int height, const void* pixels) {
    if (oneDimensional)
        glTexImage1D(target, 0, formats.internalFormat, width, 0, formats.format, GL_UNSIGNED_BYTE,
                     pixels);
    else
        glTexImage2D(target, 0, formats.internalFormat, width, height, 0, formats.format,
                     GL_UNSIGNED_BYTE, pixels);
}

// Rounds to the nearer power of two, with the midpoint going up: 5 gives 4, 6 gives 8, 100 gives
// 128. Dividing value in the loop, rather than doubling power, avoids overflow in the comparison.
int gluPowerOfTwo(int value) {
    if (value < 1) return 1;
    int power = 1;
    while (power <= value / 2) power *= 2;
    // From 2^29 on the result is only rounded down, so the doubling below stays within int.
    if (power >= (1 << 29)) return power;
    return value >= power + power / 2 && power > 1 ? power * 2 : power;
}

// Finds the level 0 size for a mipmap chain by halving the rounded size until the proxy accepts
// it: 6x100 becomes 8x128, or 4x64 if that is refused. Width and height are changed only on
// success. Cube faces are compared after rounding, so 5x4 passes as 4x4.
bool mipmapBaseSize(GLenum target, const Formats& formats, int& width, int& height) {
    if (width < 1 || height < 1) return false;
    int w = gluPowerOfTwo(width);
    int h = target == GL_TEXTURE_1D ? 1 : gluPowerOfTwo(height);
    if (isCubeMapFace(target) && w != h) return false;
    while (!glTakesImage(target, formats, w, h)) {
        if (w == 1 && h == 1) return false;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    width = w;
    height = h;
    return true;
}

// A proxy that cannot hold the image reports a width of 0 instead of raising an error, so
// comparing widths gives the answer. Non-square cube faces are turned away first, since they are
// an error even for a proxy.
bool glTakesImage(GLenum target, const Formats& formats, int width, int height) {
    const GLenum proxy = proxyFor(target);
    if (proxy == 0 || width < 1 || height < 1) return false;
    if (isCubeMapFace(target) && width != height) return false;
    PixelUnpackGuard tightRows; // a bound unpack buffer would be checked against the image
    specifyLevelZero(target == GL_TEXTURE_1D, proxy, formats, width, height, nullptr);
    return levelParameter(proxy, 0, GL_TEXTURE_WIDTH) == width;
}

bool levelZeroIs(GLenum target, int width, int height) {
    return levelParameter(target, 0, GL_TEXTURE_WIDTH) == width &&
           levelParameter(target, 0, GL_TEXTURE_HEIGHT) == height;
}

// Texture parameters belong to the whole cube map; GL does not accept a face as their target.
GLenum parameterTarget(GLenum target) {
    return isCubeMapFace(target) ? GLenum(GL_TEXTURE_CUBE_MAP) : target;
}

// For a cube face this does nothing until the six faces match, so the chain is built by the upload
// that completes the set.
void generateMipmaps(GLenum target) {
    if (glGenerateMipmap == nullptr) return;
    if (!isCubeMapFace(target))
        glGenerateMipmap(target);
    else if (cubeMapComplete())
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
}

// The entry points are loaded before the pointer is read; the result can be null, which
// compressedTaken checks.
CompressedImageEntry compressedImageEntry() {
    loadGlEntryPoints();
    return glext::isCoreContext() ? glCompressedTexImage2D : glCompressedTexImage2DARB;
}

// True means the image was handed to GL, not that GL accepted it; uploadTaken reads level 0 back
// for that.
bool specifyCoreImage(GLenum target, bool mipmap, int width, int height, int components,
                      const uint8_t* pixels) {
    Formats formats;
    if (pixels == nullptr || !formatsFor(components, true, formats)) return false;
    if (target == GL_TEXTURE_1D) height = 1;
    const bool chain = mipmap && target != GL_TEXTURE_RECTANGLE; // rectangles have one level
    // If no base size is found, w and h fall back to the given size and the image goes to GL
    // unscaled.
    int w = width, h = height;
    // Declared out here because pixels may point into it until glTexImage has copied the data.
    HeapBuffer<uint8_t> scaled;
    if (chain && mipmapBaseSize(target, formats, w, h) && (w != width || h != height)) {
        scaled = scaleImage(pixels, width, height, components, w, h);
        if (!scaled) return false;
        pixels = scaled.get();
    } else {
        w = width;
        h = height;
    }
    {
        PixelUnpackGuard tightRows;
        specifyLevelZero(target == GL_TEXTURE_1D, target, formats, w, h, pixels);
    }
    setSwizzle(parameterTarget(target), components == 1);
    if (chain) generateMipmaps(target);
    return true;
}

// Asks first, uploads second, then verifies, so a predictable refusal returns false before
// image.upload is called.
bool uploadTaken(Texture& image, GLenum target, bool mipmap) {
    if (image.getData() == nullptr) return false;
    int width = image.getWidth();
    int height = target == GL_TEXTURE_1D ? 1 : image.getHeight();
    const bool core = glext::isCoreContext();
    if (image.isCompressed()) {
        if (!compressedTaken(image, target)) return false;
    } else {
        Formats formats;
        if (!formatsFor(image.getNumComponents(), core, formats)) return false;
        if (mipmap && target == GL_TEXTURE_RECTANGLE) return false;
        // mipmapBaseSize overwrites width and height with the size it chose, so a 6x100 image in a
        // core context is later checked against, say, 8x128.
        const bool taken = mipmap ? mipmapBaseSize(target, formats, width, height)
                                  : glTakesImage(target, formats, width, height);
        if (!taken) return false;
    }
    if (!image.upload(target, mipmap)) return false;
    // GLU picks its own level 0 in a compatibility context: any size of it is GL's yes.
    if (mipmap && !core && !image.isCompressed())
        return levelParameter(target, 0, GL_TEXTURE_WIDTH) > 0;
    return levelZeroIs(target, width, height);
}

} // namespace texspec
