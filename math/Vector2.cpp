/*
 * Rejection sampling: draws nearly at the origin are repeated, since the final scaling divides by
 * the length of the draw.
 */
#include "math/Vector2.h"

#include "math/internal/SignedRandom.h"

const Vector2 Vector2::zero(0, 0);
const Vector2 Vector2::one(1, 1);

Vector2 Vector2::getRandomVector(float len) {
    Vector2 v;
    do {
        v.x = signedRandom();
        v.y = signedRandom();
    } while (static_cast<double>(v.lengthSq()) < static_cast<double>(0.0001f));
    v *= len / v.length();
    return v;
}
