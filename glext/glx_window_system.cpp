// GLX behind the window-system layer.

#include "glext/internal/WindowSystem.h"

#include <GL/glx.h>

namespace glext {

// GLX keeps the current context per thread, so a context current elsewhere does not count.
bool hasCurrentContext() { return glXGetCurrentContext() != nullptr; }

const void* currentContext() { return glXGetCurrentContext(); }

GlProc windowSystemProcAddress(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

HDC currentDeviceContext() { return glXGetCurrentDisplay(); }

const char* windowSystemExtensions(HDC device) {
    // DefaultScreen is a macro that dereferences the display, so the null of a missing context
    // must be caught first.
    if (device == nullptr) return nullptr;
    return glXQueryExtensionsString(device, DefaultScreen(device));
}

} // namespace glext
