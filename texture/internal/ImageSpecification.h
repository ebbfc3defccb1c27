#pragma once
// How images become texture levels in either kind of context, and the checks that let the
// makers refuse an image GL would refuse without raising a GL error.
//
// A compatibility context gets the classic calls (component counts as internal formats,
// GL_ALPHA for grey images, GLU-built chains). A core context (glext::isCoreContext) gets sized
// formats, grey images as GL_R8 whose swizzle (0, 0, 0, R) makes shaders sample them as alpha,
// and chains made by glGenerateMipmap from a level 0 of the size GLU would give it.

#include <cstdint>

#include <GL/gl.h>
#include <GL/glext.h>

class Texture;

namespace texspec {

// The internal and pixel formats of an image of 1, 3 or 4 components in this kind of context.
struct Formats {
    GLint internalFormat = 0;
    GLenum format = 0;
};
// False for another component count.
bool formatsFor(int components, bool core, Formats& formats);

// glTexImage1D (oneDimensional) or glTexImage2D of level 0 of the target (a proxy target
// included) from bytes in the formats; null pixels specify the size alone.
void specifyLevelZero(bool oneDimensional, GLenum target, const Formats& formats, int width,
                      int height, const void* pixels);

// The power of two gluBuild*Mipmaps scales a dimension to: the nearest one, halfway rounding up.
int gluPowerOfTwo(int value);

// The level-0 size gluBuild*Mipmaps specifies: each dimension at its power of two, both halved
// until GL takes the image. False when no size is taken (or a face would not be square).
bool mipmapBaseSize(GLenum target, const Formats& formats, int& width, int& height);

// True when GL takes a level-0 image of this size and format for the target (a cube-map face
// included). Asked through the proxy target, which answers a size it cannot hold with a zero
// width instead of an error, so no GL error is raised either way.
bool glTakesImage(GLenum target, const Formats& formats, int width, int height);

// True when level 0 of the target (or face) now holds an image of that size.
bool levelZeroIs(GLenum target, int width, int height);

// True when the context has texture swizzles (OpenGL 3.3, or an extension).
bool hasSwizzle();

// Where a target's texture parameters are set: the cube map for a face, else the target.
GLenum parameterTarget(GLenum target);

// glGenerateMipmap for the target. For a face, the cube map's chain is made once all six
// faces hold level-0 images of one size and format (GL makes no chain for a lone face).
void generateMipmaps(GLenum target);

// The compressed-image entry point of the context: the ARB one in a compatibility context, the
// OpenGL 1.3 one in a core context (which lists no GL_ARB_texture_compression); null without.
using CompressedImageEntry = PFNGLCOMPRESSEDTEXIMAGE2DPROC;
CompressedImageEntry compressedImageEntry();

// Core-profile specification of width x height pixels of 1, 3 or 4 bytes (tight rows) into the
// target: sized format, the grey swizzle, and with mipmap a level 0 at GLU's size and its
// generated chain. False, with no GL call, for another component count or when memory runs out.
bool specifyCoreImage(GLenum target, bool mipmap, int width, int height, int components,
                      const uint8_t* pixels);

// Uploads the image into the bound target when GL takes it; false otherwise, without raising a
// GL error: an image too large for the target, a face that is not square, a chain for a
// rectangle texture, a format the context lacks, or an upload that left no level 0.
bool uploadTaken(Texture& image, GLenum target, bool mipmap);

} // namespace texspec
