#pragma once
// The vector math of the toolkit: Vector2, Vector3 and Vector4 with their operations.

#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
