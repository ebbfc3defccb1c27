// The normalization cube map: every texel holds its own direction as a packed unit vector.
#include "texture/ProceduralTextures.h"

#include <cstdlib>
#include <memory>

#include <GL/gl.h>
#include <GL/glu.h>

#include "base/HeapBuffer.h"
#include "base/ImageLimits.h"
#include "glext/internal/GlVersion.h"
#include "math/Vector3.h"
#include "texture/internal/ImageSpecification.h"
#include "texture/internal/NormalPacking.h"
#include "texture/internal/PixelStoreGuards.h"

namespace {

// Rows are written without padding, so texels must hold size * size * 3 bytes.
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

// One buffer serves all six faces: GL and GLU copy the pixels before their call returns, so the
// next fillFace may overwrite them.
void uploadFaces(int size, bool mipmap, uint8_t* texels, bool core) {
    PixelUnpackGuard tightRows;
    for (int face = 0; face < 6; ++face) {
        fillFace(face, size, texels);
        // The six face targets have consecutive values in the order +X, -X, +Y, -Y, +Z, -Z, which
        // is also the order of the cases in getCubeMapDirection.
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        if (core)
            texspec::specifyCoreImage(target, mipmap, size, size, 3, texels);
        else if (mipmap)
            gluBuild2DMipmaps(target, GL_RGB, size, size, GL_RGB, GL_UNSIGNED_BYTE, texels);
        else
            glTexImage2D(target, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    }
}

// The side each face's level 0 gets (GLU's with mipmap); false when GL takes no such face.
bool faceSideTaken(int size, bool mipmap, bool core, int& side) {
    const texspec::Formats formats =
        core ? texspec::Formats{GL_RGB8, GL_RGB} : texspec::Formats{GL_RGB, GL_RGB};
    int width = size, height = size;
    const GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X;
    const bool taken = mipmap ? texspec::mipmapBaseSize(face, formats, width, height)
                              : texspec::glTakesImage(face, formats, width, height);
    // This can differ from size, since GLU scales its base level to a power of two: 100 becomes
    // 128. The check after the upload must therefore compare with side.
    side = width;
    return taken;
}

// A face target names no texture object, so the new cube map must still be bound when this runs.
bool allFacesHold(int side) {
    for (GLenum face = 0; face < 6; ++face) {
        if (!texspec::levelZeroIs(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, side, side)) return false;
    }
    return true;
}

} // namespace

void getCubeMapDirection(int face, int size, int x, int y, Vector3& direction) {
    // The 0.5 aims at the texel's centre: with size 4, x = 0 gives s = 0.125 and sc = -0.75, while
    // x = 3 gives sc = 0.75.
    const float s = static_cast<float>((x + 0.5) / size);
    const float t = static_cast<float>((y + 0.5) / size);
    const float sc = static_cast<float>(s * 2.0 - 1.0);
    const float tc = static_cast<float>(t * 2.0 - 1.0);
    // The component fixed at 1 or -1 is the face's axis; it keeps the vector from being zero when
    // it is normalised.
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

// Whatever can be refused without a texture object is checked first, so those returns leave no
// name to delete and no binding changed.
uint32_t createNormalizationCubeMap(int size, bool mipmap) {
    size_t bytes = 0;
    if (!imageByteCount(size, size, 3, 1, bytes)) return 0;
    HeapBuffer<uint8_t> texels(static_cast<uint8_t*>(std::malloc(bytes)));
    if (!texels) return 0;
    // A core context has neither the fixed-function enable nor GLU's chains.
    const bool core = glext::isCoreContext();
    int side = 0;
    if (!faceSideTaken(size, mipmap, core, side)) return 0;

    GLuint name = 0;
    glGenTextures(1, &name);
    if (!core) glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    // A row is size * 3 bytes: with size 2 that is 6, where GL's default alignment of 4 would step
    // 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    uploadFaces(size, mipmap, texels.get(), core);
    texels.reset();
    if (!allFacesHold(side)) {
        glDeleteTextures(1, &name);
        if (!core) glDisable(GL_TEXTURE_CUBE_MAP);
        return 0;
    }

    // GL's default minifying filter needs a mip chain and would leave a texture without one
    // incomplete, hence GL_LINEAR when mipmap is false.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER,
                    mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (!core) glDisable(GL_TEXTURE_CUBE_MAP);
    return name;
}
