#pragma once
// Three single-precision components, contiguous so that OpenGL can take them as a float array.

#include <cmath>

class Vector3 {
public:
    float x, y, z;

    static const Vector3 zero;
    static const Vector3 one;

    // Leaves the components unset, so arrays of records holding vectors cost nothing to create.
    Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    Vector3(const Vector3& other) = default;
    Vector3& operator=(const Vector3& other) = default;

    Vector3& operator*=(float factor) {
        x *= factor;
        y *= factor;
        z *= factor;
        return *this;
    }

    Vector3& operator/=(float divisor) {
        x /= divisor;
        y /= divisor;
        z /= divisor;
        return *this;
    }

    float lengthSq() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSq()); }

    // The zero vector is not guarded against.
    Vector3& normalize() { return *this /= length(); }

    Vector3& clamp(float lo, float hi) {
        clampComponent(x, lo, hi);
        clampComponent(y, lo, hi);
        clampComponent(z, lo, hi);
        return *this;
    }

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    // A vector of length len in a random direction (drawn from the cube, not the sphere).
    static Vector3 getRandomVector(float len);

private:
    static void clampComponent(float& value, float lo, float hi) {
        if (value < lo)
            value = lo;
        else if (value > hi)
            value = hi;
    }
};

// Dot product.
inline float operator&(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vector3 cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Through the float-pointer conversion these would silently become pointer arithmetic or
// pointer comparisons.
Vector3 operator-(const Vector3&, const Vector3&) = delete;
bool operator==(const Vector3&, const Vector3&) = delete;
bool operator!=(const Vector3&, const Vector3&) = delete;
