/*
 * Draws from the cube until the squared length reaches about 0.0001, so the scaling to len never
 * divides by a near-zero length.
 */
#include "math/Vector3.h"

#include "math/internal/SignedRandom.h"

const Vector3 Vector3::zero(0, 0, 0);
const Vector3 Vector3::one(1, 1, 1);

Vector3 Vector3::getRandomVector(float len) {
    Vector3 v;
    do {
        v.x = signedRandom();
        v.y = signedRandom();
        v.z = signedRandom();
    } while (static_cast<double>(v.lengthSq()) < static_cast<double>(0.0001f));
    v *= len / v.length();
    return v;
}
