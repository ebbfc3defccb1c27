// Images own their pixel buffer and the pixel-store guards restore GL state: neither can be copied
// nor moved (a compile-time test).

#include "support/NeitherCopiedNorMoved.h"
#include "texture/Texture.h"
#include "texture/internal/PixelStoreGuards.h"

STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(Texture);
STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(CompressedTexture);
STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(PixelPackGuard);
STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(PixelUnpackGuard);
