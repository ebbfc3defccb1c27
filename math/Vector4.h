#pragma once
// Four single-precision components (a homogeneous point or direction), contiguous so that
// OpenGL can take them as a float array.

#include "math/Vector3.h"

class Vector4 {
public:
    float x, y, z, w;

    // Leaves the components unset, so arrays of records holding vectors cost nothing to create.
    Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }
};

inline Vector4 operator-(const Vector4& a, const Vector4& b) {
    return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

// w is divided too.
inline Vector4 operator/(const Vector4& a, float divisor) {
    return Vector4(a.x / divisor, a.y / divisor, a.z / divisor, a.w / divisor);
}

// The cross product of the xyz parts; w takes no part.
inline Vector3 cross(const Vector4& a, const Vector4& b) {
    return cross(Vector3(a.x, a.y, a.z), Vector3(b.x, b.y, b.z));
}

// Through the float-pointer conversion these would silently become pointer comparisons.
bool operator==(const Vector4&, const Vector4&) = delete;
bool operator!=(const Vector4&, const Vector4&) = delete;
