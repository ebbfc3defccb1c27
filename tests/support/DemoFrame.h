#pragma once
// The demo's frame as the render tests draw it: untextured, in a size x size viewport, with the
// light where elapsedMs puts it on its orbit, left in the back buffer. Call it through
// ASSERT_NO_FATAL_FAILURE: it needs the test window and the multitexture entry points.

#include <gtest/gtest.h>

#include "demo/AppShell.h"
#include "demo/Display.h"
#include "demo/LightOrbit.h"
#include "demo/Scene.h"
#include "glext/GlExtensions.h"
#include "support/GlTestMain.h"

namespace testsupport {

inline void drawUntexturedDemoFrame(int size, int elapsedMs) {
    ASSERT_NE(glTestWindow(), 0);
    loadGlEntryPoints();
    ASSERT_NE(glActiveTextureARB, nullptr);
    floorTexture = 0;
    torusTexture = 0;
    initGlState();
    reshape(size, size);
    updateLight(elapsedMs);
    drawFrame();
}

} // namespace testsupport
