#include "demo/LightOrbit.h"

#include <cmath>

#include "demo/Scene.h"

void updateLight(int elapsedMs) {
    angle = static_cast<float>(elapsedMs * 0.004);
    // Each sine and cosine is rounded to a float before it is scaled: the light's position is
    // defined by this float computation, so every build puts it at the same bits for a time.
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float heightSine = std::sin(angle / 3);
    light.x = 2 * cosine;
    light.y = 2 * sine;
    light.z = static_cast<float>(3 + 0.9 * heightSine);
}
