// The normalization cube map: every texel holds its own direction as a packed unit vector.
#include "texture/ProceduralTextures.h"

#include <cstdlib>
#include <memory>

#include <GL/gl.h>
#include <GL/glu.h>

#include "base/HeapBuffer.h"
#include "base/ImageLimits.h"
#include "math/Vector3.h"
#include "texture/internal/NormalPacking.h"
#include "texture/internal/PixelStoreGuards.h"

namespace {

// Writes rows without padding, three bytes per texel: with size 4, texel (1, 2) starts at byte (2
// * 4 + 1) * 3 = 27.
void fillFace(int face, int size, uint8_t* texels) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Vector3 direction(0, 0, 0);
            getCubeMapDirection(face, size, x, y, direction);
            uint8_t* texel = texels + (static_cast<size_t>(y) * size + x) * 3;
            texel[0] = packComponent(direction.x);
            texel[1] = packComponent(direction.y);
            texel[2] = packComponent(direction.z);
        }
    }
}

// One face-sized buffer serves all six faces, since GL has copied the texels by the time each
// upload call returns.
void uploadFaces(int size, bool mipmap, uint8_t* texels) {
    PixelUnpackGuard tightRows;
    for (int face = 0; face < 6; ++face) {
        fillFace(face, size, texels);
        // The six face targets are consecutive values in the order +X, -X, +Y, -Y, +Z, -Z, which
        // is also the face numbering of getCubeMapDirection.
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        if (mipmap)
            gluBuild2DMipmaps(target, GL_RGB, size, size, GL_RGB, GL_UNSIGNED_BYTE, texels);
        else
            glTexImage2D(target, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    }
}

} // namespace

void getCubeMapDirection(int face, int size, int x, int y, Vector3& direction) {
    // The half texel aims at the centre: with size 4, x = 0 gives s = 0.125 and sc = -0.75, and x
    // = 3 gives sc = 0.75.
    const float s = static_cast<float>((x + 0.5) / size);
    const float t = static_cast<float>((y + 0.5) / size);
    const float sc = static_cast<float>(s * 2.0 - 1.0);
    const float tc = static_cast<float>(t * 2.0 - 1.0);
    // One axis is fixed at 1 or -1, so the vector has a length of at least 1 before it is
    // normalised.
    switch (face) {
    case 0: direction = Vector3(1, -tc, -sc); break;
    case 1: direction = Vector3(-1, -tc, sc); break;
    case 2: direction = Vector3(sc, 1, tc); break;
    case 3: direction = Vector3(sc, -1, -tc); break;
    case 4: direction = Vector3(sc, -tc, 1); break;
    case 5: direction = Vector3(-sc, -tc, -1); break;
    default: break;
    }
    direction.normalize();
}

uint32_t createNormalizationCubeMap(int size, bool mipmap) {
    size_t bytes = 0;
    if (!imageByteCount(size, size, 3, 1, bytes)) return 0;
    HeapBuffer<uint8_t> texels(static_cast<uint8_t*>(std::malloc(bytes)));
    if (!texels) return 0;

    GLuint name = 0;
    glGenTextures(1, &name);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    // Stays in force after the return: the guard in uploadFaces finds 1 already set and so has
    // nothing to restore.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    uploadFaces(size, mipmap, texels.get());
    texels.reset();

    // Without mip levels the filter must not be a mipmap one, as GL's default is, or the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER,
                    mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Leaves the texture bound, but the target ends up disabled even if the caller had enabled it.
    glDisable(GL_TEXTURE_CUBE_MAP);
    return name;
}
