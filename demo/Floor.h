#pragma once
// The floor: a 16 by 16 quad in the plane z = -1, counter-clockwise seen from above, covered
// once by its texture.

// Sends the quad with texture coordinates; the same corners every time, so that the lit pass
// meets the ambient pass's depth exactly.
void drawFloor();
