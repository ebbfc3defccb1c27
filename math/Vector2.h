#pragma once
// Two single-precision components, contiguous so that OpenGL can take them as a float array.

#include <cmath>

class Vector2 {
public:
    float x, y;

    static const Vector2 zero;
    static const Vector2 one;

    // Leaves the components unset, so arrays of records holding vectors cost nothing to create.
    Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    Vector2(const Vector2& other) = default;
    Vector2& operator=(const Vector2& other) = default;

    Vector2& operator*=(float factor) {
        x *= factor;
        y *= factor;
        return *this;
    }

    float lengthSq() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSq()); }

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    // A vector of length len in a random direction (drawn from the square, not the circle).
    static Vector2 getRandomVector(float len);
};

// Through the float-pointer conversion these would silently become pointer arithmetic or
// pointer comparisons.
Vector2 operator-(const Vector2&, const Vector2&) = delete;
bool operator==(const Vector2&, const Vector2&) = delete;
bool operator!=(const Vector2&, const Vector2&) = delete;
