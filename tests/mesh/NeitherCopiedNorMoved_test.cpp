// The torus owns its arrays: it can be neither copied nor moved (a compile-time test).

#include "mesh/Torus.h"
#include "support/NeitherCopiedNorMoved.h"

STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(Torus);
