/*
 * Moves the eye round the origin in spherical coordinates and loads the lab's view and projection
 * matrices. rotate changes the angles and keeps the distance, zoom changes the distance and keeps
 * the direction; neither reaches GL until applyView runs.
 */
#include "lab/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include <GL/glu.h>

#include "demo/InfiniteFrustum.h"

namespace lab {
namespace {

constexpr float kMaxElevation = 85 * 3.14159265f / 180;

} // namespace

void OrbitCamera::rotate(float azimuth, float elevation) {
    const float distance = eye.length();
    const float ground = std::hypot(eye.x, eye.y);
    const float a = std::atan2(eye.y, eye.x) + azimuth;
    // The eye (7, 5, 7) stands about 39 degrees up, so it can rise some 46 more before the clamp
    // holds it.
    const float e = std::clamp(std::atan2(eye.z, ground) + elevation, -kMaxElevation, kMaxElevation);
    eye = Vector3(distance * std::cos(e) * std::cos(a), distance * std::cos(e) * std::sin(a),
                  distance * std::sin(e));
}

void OrbitCamera::zoom(float factor) {
    const float distance = eye.length();
    const float wanted = std::clamp(distance * factor, 0.2f, 200.0f);
    eye *= wanted / distance;
}

void OrbitCamera::applyView() const {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, 0, 0, 1);
}

void applyLabProjection(int width, int height, float farPlane) {
    // A window of height 0 would otherwise divide by zero.
    const int aspectHeight = height > 0 ? height : 1;
    const float aspect = static_cast<float>(width) / static_cast<float>(aspectHeight);
    // Half the near plane's height: 0.1 * tan(30 degrees), about 0.0577.
    const float top = static_cast<float>(0.1 * std::tan(60 * 0.5 * 3.1415927f / 180));
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (farPlane > 0)
        glFrustum(-top * aspect, top * aspect, -top, top, 0.1, farPlane);
    else
        applyInfiniteFrustum(-top * aspect, top * aspect, -top, top, 0.1f);
    glMatrixMode(GL_MODELVIEW);
}

bool usableEye(const Vector3& eye) { return std::hypot(eye.x, eye.y) > 1e-3f; }

} // namespace lab
