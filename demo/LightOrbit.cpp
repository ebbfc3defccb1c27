#include "demo/LightOrbit.h"

#include <cmath>

#include "demo/Scene.h"

void updateLight(int elapsedMs) {
    angle = static_cast<float>(elapsedMs * 0.004);
    // Each sine and cosine is a float before it is scaled, as the orbit has always been computed.
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float heightSine = std::sin(angle / 3);
    light.x = 2 * cosine;
    light.y = 2 * sine;
    light.z = static_cast<float>(3 + 0.9 * heightSine);
}
