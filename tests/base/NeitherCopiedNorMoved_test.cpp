// A descriptor owner can be neither copied nor moved (a compile-time test).

#include "base/FileDescriptor.h"
#include "support/NeitherCopiedNorMoved.h"

STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(FileDescriptor);
