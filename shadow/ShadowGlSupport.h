#pragma once
// What the current context offers for counting shadow volumes, asked once and then passed to
// the renderer, which takes only what it is told is there (tests take features away).

namespace shadow {

struct ShadowGlSupport {
    bool separateStencil = false; // glStencilOpSeparate (OpenGL 2.0)
    bool stencilTwoSideExt = false; // GL_EXT_stencil_two_side
    bool stencilWrap = false;     // GL_INCR_WRAP / GL_DECR_WRAP (OpenGL 1.4, GL_EXT_stencil_wrap)
    bool depthClamp = false;      // GL_ARB_depth_clamp, GL_NV_depth_clamp or OpenGL 3.2
    bool bufferObjects = false;   // GL_ARB_vertex_buffer_object
    bool timerQueries = false;    // GL_ARB_timer_query, GL_EXT_timer_query or OpenGL 3.3

    // One-pass counting needs both faces' operations at once and operations that wrap, since
    // increments and decrements then arrive in any order.
    bool oneSidedPassPossible() const { return (separateStencil || stencilTwoSideExt) && stencilWrap; }
};

// Needs a current context; loads the extension layer's entry points first. Every feature is
// reported only when its entry points are there too.
ShadowGlSupport queryShadowGlSupport();

} // namespace shadow
