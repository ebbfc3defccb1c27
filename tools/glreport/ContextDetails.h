#pragma once
// What glreport --all adds to the driver report: the window's buffer depths, the GLX version
// and extension string, the entry-point groups the context offers, and how the texture
// library specifies textures in it.

// Needs the current context of a GLUT window; writes to stdout.
void printBufferBits();
void printGlxDetails();
void printEntryPointGroups();
void printTextureLibrary();
