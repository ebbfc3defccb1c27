// The mip chain of a normal map: every level reduced from the one above as normals.
#include "texture/ProceduralTextures.h"

#include <algorithm>
#include <memory>

#include <GL/gl.h>

#include "glext/internal/GlVersion.h"
#include "texture/Texture.h"
#include "texture/internal/PixelStoreGuards.h"

namespace {

// A core context takes no GL_ALPHA pixels: the same texels as RGBA pixels (0, 0, 0, alpha).
std::unique_ptr<Texture> alphaAsRgba(const Texture& image) {
    std::unique_ptr<Texture> rgba(new Texture(image.getWidth(), image.getHeight(), 4, 1));
    if (rgba->getData() == nullptr) return nullptr;
    const size_t count = size_t(image.getWidth()) * size_t(image.getHeight());
    const uint8_t* alpha = image.getData();
    uint8_t* texel = rgba->getData(); // zero-filled
    for (size_t i = 0; i < count; ++i, texel += 4) texel[3] = alpha[i];
    return rgba;
}

void specifyLevel(GLenum target, GLint level, const Texture& image) {
    glTexImage2D(target, level, GL_RGBA8, image.getWidth(), image.getHeight(), 0,
                 static_cast<GLenum>(image.getFormat()), GL_UNSIGNED_BYTE, image.getData());
}

} // namespace

void uploadNormalMapChain(uint32_t target, bool mipmap, const Texture* image) {
    if (image == nullptr || image->isCompressed() || image->getData() == nullptr) return;
    std::unique_ptr<Texture> expanded;
    if (image->getFormat() == GL_ALPHA && glext::isCoreContext()) {
        expanded = alphaAsRgba(*image);
        if (!expanded) return;
        image = expanded.get();
    }
    PixelUnpackGuard tightRows;
    specifyLevel(target, 0, *image);
    if (!mipmap) return;

    int w = image->getWidth(), h = image->getHeight();
    std::unique_ptr<Texture> reduced; // the level last made; the given image is never owned
    const Texture* current = image;
    for (GLint level = 1; w > 1 || h > 1; ++level) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        std::unique_ptr<Texture> next(reduceNormalMap(current, w, h));
        if (!next) return;
        specifyLevel(target, level, *next);
        reduced = std::move(next);
        current = reduced.get();
    }
}
