#pragma once
// Reading a rendered demo frame back: where a scene point lands in the window, and what the
// colour, stencil and depth buffers hold there.

#include <cmath>

#include <GL/glu.h>

#include "math/Vectors.h"

namespace demotest {

struct WindowPoint {
    int x, y;
    double depth;
};

struct PixelValues {
    unsigned char rgba[4];
    unsigned char stencil;
    float depth;
};

// Through the current model-view, projection and viewport.
inline WindowPoint project(const Vector3& p) {
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(p.x, p.y, p.z, model, projection, viewport, &wx, &wy, &wz);
    return WindowPoint{static_cast<int>(std::floor(wx)), static_cast<int>(std::floor(wy)), wz};
}

// From the buffer chosen with glReadBuffer.
inline PixelValues readPixel(const WindowPoint& p) {
    PixelValues r{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(p.x, p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, r.rgba);
    glReadPixels(p.x, p.y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &r.stencil);
    glReadPixels(p.x, p.y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &r.depth);
    return r;
}

// The floor point where the shadow of the torus's centre line on the far side from the light
// falls: deep inside the shadow.
inline Vector3 shadowOnFloor(const Vector4& light) {
    const float reach = std::hypot(light.x, light.y);
    const Vector3 c(-1.5f * light.x / reach, -1.5f * light.y / reach, 0);
    const float t = (light.z + 1) / (light.z - c.z);
    return Vector3(light.x + (c.x - light.x) * t, light.y + (c.y - light.y) * t, -1);
}

// A floor point on the light's side, well outside the torus's shadow.
inline Vector3 litFloor(const Vector4& light) {
    const float reach = std::hypot(light.x, light.y);
    return Vector3(5 * light.x / reach, 5 * light.y / reach, -1);
}

inline bool inWindow(const WindowPoint& p) { return p.x >= 0 && p.x < 500 && p.y >= 0 && p.y < 500; }

} // namespace demotest
