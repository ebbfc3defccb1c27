#pragma once
// The GL extension layer: entry points beyond OpenGL 1.1 looked up once per run, queries of
// the GL and window-system extension strings, and the driver report.
//
// Include this header before or after <GL/gl.h> and call an entry point by its own name, e.g.
// glActiveTextureARB(GL_TEXTURE0_ARB): each name is a macro for the pointer glext::<name>.
// A pointer is null unless the current context offers it (check the extension first).

#include "glext/GlEntryPoints.h"
#include "glext/GlEntryPointNames.h"
#include "glext/GlInfo.h"

// Set once the first loadGlEntryPoints call has run, with or without a context.
extern bool entryPointsLoaded;

// Looks every entry point up on the first call; later calls do nothing. Without a current
// context every pointer stays null for the rest of the run.
void loadGlEntryPoints();

// One entry point by name from the window system; null for a null or empty name.
// NOTE: GLX answers for any name, so a non-null result does not mean the context offers it.
glext::GlProc getProcAddress(const char* name);

// Looks up wglGetExtensionsStringARB (here serving the GLX string) and the window-system
// entry points of the listed extensions; false when that string cannot be had.
bool initWglExtensions();

// True when name is in the GL or the window-system extension string.
bool extensionSupported(const char* name);

// True when name occurs in list followed by white space or the end of the list; false for a
// null list or a null or empty name.
bool isExtensionInString(const char* name, const char* list);

// The GL extension string, or null without a current context.
const char* getGlExtensions();

// The window-system extension string, or "" when it cannot be had.
const char* getWglExtensions();

// Returns when every name of the list (separated by spaces, commas, semicolons or tabs) is
// supported; otherwise reports the first missing one and ends the process with status 1.
void requireExtensions(const char* names);
