// The once-only lookup of every entry point, kept only where the context offers it.

#include <cstring>

#include "glext/GlExtensions.h"
#include "glext/internal/EntryPointTable.h"
#include "glext/internal/ExtensionString.h"
#include "glext/internal/GlExtensionsTesting.h"
#include "glext/internal/GlVersion.h"
#include "glext/internal/WindowSystem.h"

bool entryPointsLoaded = false;

namespace glext {

std::size_t loadedEntryPoints(const EntryPointGroup& group) {
    std::size_t loaded = 0;
    for (std::size_t i = 0; i < group.count; ++i) {
        if (group.entries[i].read() != nullptr) ++loaded;
    }
    return loaded;
}

namespace {

bool offers(const Requirement& need, const char* extensions, GlVersion version) {
    if (need.extension != nullptr && isExtensionInString(need.extension, extensions)) return true;
    if (need.alternative != nullptr && isExtensionInString(need.alternative, extensions)) {
        return true;
    }
    if (need.major == 0) return false;
    return reaches(version, need.major, need.minor);
}

// NOTE: glXGetProcAddressARB answers for any name, so a pointer is kept only when offered.
void lookUpOffered(const EntryPointGroup& group, const char* extensions, GlVersion version) {
    for (std::size_t i = 0; i < group.count; ++i) {
        const EntryPoint& entry = group.entries[i];
        GlProc proc = getProcAddress(entry.name);
        if (proc != nullptr && offers(entry.requirement, extensions, version)) entry.store(proc);
    }
}

// Every entry point of an offered window-system row that resolves.
void lookUpRow(const EntryPointGroup& row) {
    for (std::size_t i = 0; i < row.count; ++i) {
        const EntryPoint& entry = row.entries[i];
        if (GlProc proc = getProcAddress(entry.name)) entry.store(proc);
    }
}

void clearAll(const EntryPointGroup* (*table)(std::size_t*)) {
    std::size_t count = 0;
    const EntryPointGroup* groups = table(&count);
    for (std::size_t group = 0; group < count; ++group) {
        for (std::size_t i = 0; i < groups[group].count; ++i) groups[group].entries[i].store(nullptr);
    }
}

// Serves wglGetExtensionsStringARB from the window system's own string.
const char* queryWindowSystemExtensions(HDC device) { return windowSystemExtensions(device); }

} // namespace
} // namespace glext

glext::GlProc getProcAddress(const char* name) { return glext::windowSystemProcAddress(name); }

bool initWglExtensions() {
    if (!glext::hasCurrentContext()) return false;
    wglGetExtensionsStringARB = &glext::queryWindowSystemExtensions;
    const char* list = wglGetExtensionsStringARB(glext::currentDeviceContext());
    if (list == nullptr) return false;

    std::size_t count = 0;
    // The WGL rows take a plain substring search, as on Windows; a GLX string holds no WGL name.
    const glext::EntryPointGroup* wglRows = glext::wglEntryPointRows(&count);
    for (std::size_t row = 0; row < count; ++row) {
        if (std::strstr(list, wglRows[row].name) != nullptr) glext::lookUpRow(wglRows[row]);
    }
    // The GLX rows take isExtensionInString's test of the name's end: GLX_EXT_swap_control
    // does not match GLX_EXT_swap_control_tear, though a listed name ending in a row's would.
    const glext::EntryPointGroup* glxRows = glext::glxEntryPointRows(&count);
    for (std::size_t row = 0; row < count; ++row) {
        if (isExtensionInString(glxRows[row].name, list)) glext::lookUpRow(glxRows[row]);
    }
    return true;
}

void loadGlEntryPoints() {
    if (entryPointsLoaded) return;
    if (glext::hasCurrentContext()) {
        const char* extensions = glext::currentExtensionString();
        const glext::GlVersion version = glext::currentGlVersion();
        std::size_t count = 0;
        const glext::EntryPointGroup* groups = glext::glEntryPointGroups(&count);
        for (std::size_t i = 0; i < count; ++i) {
            glext::lookUpOffered(groups[i], extensions, version);
        }
        initWglExtensions();
    }
    entryPointsLoaded = true;
}

void resetEntryPointsForTesting() {
    glext::clearAll(glext::glEntryPointGroups);
    glext::clearAll(glext::wglEntryPointRows);
    glext::clearAll(glext::glxEntryPointRows);
    wglGetExtensionsStringARB = nullptr;
    entryPointsLoaded = false;
}
