#pragma once
// The scene that the callbacks share: camera, moving light, the shadow-casting torus and the
// two surface textures. One thread (GLUT's) reads and writes them, without locks.

#include "math/Vectors.h"
#include "mesh/Torus.h"

// Camera position; the camera looks at the origin with +z up.
extern Vector3 eye;
// Point light in homogeneous form; idle rewrites x, y and z, w stays 1.
extern Vector4 light;
// Light orbit angle in radians, as last computed by idle.
extern float angle;
// The shadow caster, centred on the origin in the z = 0 plane.
extern Torus torus;
// GL texture names of the floor and the torus; 0 draws the surface untextured.
extern unsigned int floorTexture;
extern unsigned int torusTexture;
