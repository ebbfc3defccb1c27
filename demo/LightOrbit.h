#pragma once
// The light's orbit: radius 2 around the z axis at 0.004 radians per millisecond, its height
// swinging between 2.1 and 3.9.

// Sets angle and light.x, y, z for the given milliseconds since start-up; light.w is kept.
// Depends on elapsed time only, never on how many frames were drawn.
void updateLight(int elapsedMs);
