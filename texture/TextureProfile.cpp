#include "texture/TextureProfile.h"

#include "glext/GlExtensions.h"
#include "glext/internal/GlVersion.h"
#include "glext/internal/WindowSystem.h"
#include "texture/internal/ImageSpecification.h"

TextureProfile currentTextureProfile() {
    TextureProfile profile;
    if (!glext::hasCurrentContext()) return profile;
    loadGlEntryPoints();
    profile.context = true;
    profile.core = glext::isCoreContext();
    profile.greyAsAlpha = !profile.core || texspec::hasSwizzle();
    profile.s3tc = texspec::compressedImageEntry() != nullptr &&
                   extensionSupported("GL_EXT_texture_compression_s3tc");
    return profile;
}
