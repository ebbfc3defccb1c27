#pragma once
// The few window-system services the extension layer needs; glx_window_system.cpp serves
// them through GLX.

#include "glext/internal/EntryPointTable.h"

namespace glext {

// True when the calling thread has a current GL context.
bool hasCurrentContext();

// The current context's handle, or null.
const void* currentContext();

// An entry point by name from the window system, or null.
GlProc windowSystemProcAddress(const char* name);

// The "device context" of the current context: its X display connection, or null.
HDC currentDeviceContext();

// The window-system extension string for the device's default screen, or null.
const char* windowSystemExtensions(HDC device);

} // namespace glext
