#include "demo/Scene.h"

// Defined in one file so that static initialisation builds them in this order.
Vector3 eye(7, 5, 7);
Vector4 light(5, 0, 4, 1);
float angle = 0;
Torus torus(0.6f, 1.5f, 30, 30);
unsigned int floorTexture = 0;
unsigned int torusTexture = 0;
