/*
 * Turns the context's version, its extensions and the loaded entry points into feature flags.
 * Loading comes first, since the null checks read the pointers it fills.
 */
#include "shadow/ShadowGlSupport.h"

#include <cstdio>

#include "glext/GlExtensions.h"

namespace shadow {
namespace {

// A version text beginning "2.1" passes (1, 4) and fails (3, 2). No text, or one without two
// numbers, counts as too old.
bool versionAtLeast(int major, int minor) {
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int haveMajor = 0, haveMinor = 0;
    if (text == nullptr || std::sscanf(text, "%d.%d", &haveMajor, &haveMinor) != 2) return false;
    return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

} // namespace

ShadowGlSupport queryShadowGlSupport() {
    loadGlEntryPoints();
    ShadowGlSupport s;
    s.separateStencil = glStencilOpSeparate != nullptr;
    s.stencilTwoSideExt = glActiveStencilFaceEXT != nullptr && extensionSupported("GL_EXT_stencil_two_side");
    // Wrapping and clamping add only enum values, so there is no entry point to check.
    s.stencilWrap = versionAtLeast(1, 4) || extensionSupported("GL_EXT_stencil_wrap");
    s.depthClamp = versionAtLeast(3, 2) || extensionSupported("GL_ARB_depth_clamp") ||
                   extensionSupported("GL_NV_depth_clamp");
    // One missing function switches the whole feature off, as the buffers need all five.
    s.bufferObjects = glGenBuffersARB != nullptr && glBindBufferARB != nullptr &&
                      glBufferDataARB != nullptr && glBufferSubDataARB != nullptr &&
                      glDeleteBuffersARB != nullptr;
    s.timerQueries = (versionAtLeast(3, 3) || extensionSupported("GL_ARB_timer_query") ||
                      extensionSupported("GL_EXT_timer_query")) &&
                     glGenQueriesARB != nullptr && glBeginQueryARB != nullptr &&
                     glEndQueryARB != nullptr && glGetQueryObjectuivARB != nullptr &&
                     glDeleteQueriesARB != nullptr;
    return s;
}

} // namespace shadow
