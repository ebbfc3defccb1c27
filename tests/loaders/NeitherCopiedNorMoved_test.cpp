// The library-state owners can be neither copied nor moved (a compile-time test): libjpeg's
// error and source managers point into the decompressor, libpng's state is a handle.

#include "loaders/internal/JpegDecompressor.h"
#include "loaders/internal/PngReader.h"
#include "support/NeitherCopiedNorMoved.h"

STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(JpegDecompressor);
STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(PngReader);
