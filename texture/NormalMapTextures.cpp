// 2D normal-map textures made from image files.
#include "texture/ProceduralTextures.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <GL/gl.h>

#include "base/HeapBuffer.h"
#include "glext/internal/GlVersion.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"
#include "texture/internal/ImageSpecification.h"
#include "texture/internal/TextureTargets.h"

namespace {

using HeightMap = HeapBuffer<uint8_t>;

// The file's image when it is uncompressed and has pixels; null otherwise (it is destroyed).
std::unique_ptr<Texture> loadUncompressedImage(const char* path) {
    std::unique_ptr<Texture> image(loadTextureImage(path));
    if (!image || image->isCompressed() || image->getData() == nullptr) return nullptr;
    return image;
}

size_t texelCount(const Texture& image) {
    return static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getHeight());
}

// The reduction reads four bytes per texel: the three source bytes followed by 255.
std::unique_ptr<Texture> expandToFourComponents(const Texture& image) {
    std::unique_ptr<Texture> expanded(new Texture(image.getWidth(), image.getHeight(), 4, 1));
    if (expanded->getData() == nullptr) return nullptr;
    const uint8_t* from = image.getData();
    uint8_t* to = expanded->getData();
    for (size_t i = 0, count = texelCount(image); i < count; ++i, from += 3, to += 4) {
        std::memcpy(to, from, 3);
        to[3] = 255;
    }
    return expanded;
}

// One byte per texel: a grey image's own bytes, else the truncated mean of R, G and B; null
// for another component count.
HeightMap makeHeightMap(const Texture& image) {
    const int components = image.getNumComponents();
    if (components != 1 && components != 3 && components != 4) return nullptr;
    const size_t count = texelCount(image);
    HeightMap heights(static_cast<uint8_t*>(std::malloc(count > 0 ? count : 1)));
    if (!heights) return nullptr;
    const uint8_t* texel = image.getData();
    if (components == 1) {
        std::memcpy(heights.get(), texel, count);
        return heights;
    }
    for (size_t i = 0; i < count; ++i, texel += components)
        heights.get()[i] = static_cast<uint8_t>((texel[0] + texel[1] + texel[2]) / 3);
    return heights;
}

// Whether GL takes level 0 of the normal map; asked before any texture object is made.
bool glTakesNormalMap(const Texture& normals) {
    return texspec::glTakesImage(GL_TEXTURE_2D, texspec::Formats{GL_RGBA8, GL_RGBA},
                                 normals.getWidth(), normals.getHeight());
}

// A texture whose level 0 GL did not keep is given back: 0.
GLuint keptOrDeleted(GLuint name, const Texture& normals) {
    if (texspec::levelZeroIs(GL_TEXTURE_2D, normals.getWidth(), normals.getHeight())) return name;
    glDeleteTextures(1, &name);
    return 0;
}

GLuint beginNormalMapTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return name;
}

void setFilters(bool mipmap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
}

// The normal map of the file's heights, or null (before any GL call) when it cannot be had.
std::unique_ptr<Texture> normalMapFromHeights(const char* path, float scale, bool keepHeight) {
    std::unique_ptr<Texture> image = loadUncompressedImage(path);
    if (!image) return nullptr;
    HeightMap heights = makeHeightMap(*image);
    if (!heights) return nullptr;
    const int width = image->getWidth(), height = image->getHeight();
    image.reset();
    return std::unique_ptr<Texture>(
        keepHeight ? heightToNormalMapWithHeight(heights.get(), width, height, scale)
                   : heightToNormalMap(heights.get(), width, height, scale));
}

// A new 2D texture holding the normal map with its normal-aware mip chain.
GLuint createChainTexture(bool mipmap, const Texture& normals) {
    if (!glTakesNormalMap(normals)) return 0;
    const GLuint name = beginNormalMapTexture();
    uploadNormalMapChain(GL_TEXTURE_2D, mipmap, &normals);
    setFilters(mipmap);
    return keptOrDeleted(name, normals);
}

} // namespace

uint32_t createNormalMapTexture(bool mipmap, const char* path) {
    std::unique_ptr<Texture> image = loadUncompressedImage(path);
    if (!image) return 0;
    const int components = image->getNumComponents();
    if (components != 1 && components != 3 && components != 4) return 0;
    // A grey image cannot be reduced as normals (the reduction reads four bytes per texel).
    if (mipmap && components == 1) return 0;
    if (mipmap && components == 3) {
        image = expandToFourComponents(*image);
        if (!image) return 0;
    }
    return createChainTexture(mipmap, *image);
}

uint32_t createNormalMapFromHeightMap(bool mipmap, const char* path, float scale) {
    std::unique_ptr<Texture> normals = normalMapFromHeights(path, scale, false);
    if (!normals) return 0;
    return createChainTexture(mipmap, *normals);
}

uint32_t createNormalHeightMapFromHeightMap(bool mipmap, const char* path, float scale) {
    std::unique_ptr<Texture> normals = normalMapFromHeights(path, scale, true);
    if (!normals || !glTakesNormalMap(*normals)) return 0;
    const GLuint name = beginNormalMapTexture();
    // The driver generates these levels, filtering them as colours (in a core context through
    // glGenerateMipmap, as GL_GENERATE_MIPMAP went with the compatibility features).
    const bool core = glext::isCoreContext();
    if (mipmap && !core) glTexParameteri(GL_TEXTURE_2D, kGenerateMipmap, 1);
    uploadNormalMapChain(GL_TEXTURE_2D, false, normals.get()); // level 0 alone
    if (mipmap && core) texspec::generateMipmaps(GL_TEXTURE_2D);
    setFilters(mipmap);
    return keptOrDeleted(name, *normals);
}
