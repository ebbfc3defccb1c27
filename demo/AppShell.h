#pragma once
// The application around the shadow renderer: fixed GL state and three of the four GLUT
// callbacks (the display callback is in demo/Display.h).

// The window's title, as the window system shows it.
extern const char* const kWindowTitle;

// Fixed state for the whole run; needs the window's context to be current.
void initGlState();
// Viewport, the 60-degree perspective without a far plane, and the fixed view from eye.
void reshape(int width, int height);
// Escape, q and Q end the process with status 0; every other key is ignored.
void keyboard(unsigned char key, int x, int y);
// Moves the light to where the elapsed time puts it and asks for the next frame.
void idle();
