#pragma once
// The lab's camera: it looks at the origin with +z up, from a position that mouse drags move
// round the origin and the wheel moves nearer or farther.

#include "math/Vectors.h"

namespace lab {

class OrbitCamera {
public:
    explicit OrbitCamera(const Vector3& eye) : eye(eye) {}

    const Vector3& getEye() const { return eye; }
    // Radians round the z axis and up or down; the elevation stays within 85 degrees of the
    // horizon so that the up vector never lines up with the view.
    void rotate(float azimuth, float elevation);
    // Distance times factor, kept within 0.2 to 200.
    void zoom(float factor);
    // Loads the model-view matrix with the view (gluLookAt).
    void applyView() const;

private:
    Vector3 eye;
};

// The demo's projection: 60-degree vertical field of view, near plane 0.1 and the far plane at
// infinity; or, with farPlane > 0, a far plane at that distance (to see what depth clamping
// does). The lab's finite far plane is kFiniteFar.
constexpr float kFiniteFar = 20;
void applyLabProjection(int width, int height, float farPlane = 0);

// False for an eye on the z axis (the view would line up with the up vector).
bool usableEye(const Vector3& eye);

} // namespace lab
