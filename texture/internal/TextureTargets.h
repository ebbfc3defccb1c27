#pragma once
// GL names the texture code shares: the cube-map face targets and the mip chain switch
// (GL_GENERATE_MIPMAP, GL 1.4).

#include <GL/gl.h>

constexpr GLenum kGenerateMipmap = 0x8191;

// The six face targets take images but no texture parameters.
inline bool isCubeMapFace(GLenum target) {
    return target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
}
