#pragma once
// Screen capture: what the current GLUT window shows, as an uncompressed 24-bit TGA file.

// Reads the window's front buffer and writes it to path (created with mode 0644, or truncated):
// an 18-byte header, then the rows from the bottom up, each pixel B, G, R. True when the whole
// file was written. False, with no file touched, when there is no window, its pixels cannot be
// held or the window system cannot deliver them, or the file cannot be opened; false when a
// write fails.
bool saveScreenshot(const char* path);
