#pragma once
// One frame of the z-pass stencil shadow demo: ambient pass, shadow volume counted into the
// stencil buffer, light marker, lit pass where the count is zero.

// Renders the frame into the back buffer and leaves it unswapped, the stencil buffer holding
// each pixel's shadow count, the stencil test off and the depth function GL_LESS.
void drawFrame();
// The GLUT display callback: drawFrame, then the buffer swap.
void display();
