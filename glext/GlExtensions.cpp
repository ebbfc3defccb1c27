// Extension queries over the GL and window-system strings, and the required-extension check.

#include "glext/GlExtensions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glext/WindowSystem.h"

namespace {

// Without a context GL would answer through a no-op dispatch; do not call it at all.
const char* currentGlExtensions() {
    if (!glext::hasCurrentContext()) return nullptr;
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

const char* currentWglExtensions() {
    if (wglGetExtensionsStringARB == nullptr) return nullptr;
    return wglGetExtensionsStringARB(glext::currentDeviceContext());
}

} // namespace

bool isExtensionInString(const char* name, const char* list) {
    if (name == nullptr || list == nullptr || *name == '\0') return false;
    const std::size_t length = std::strlen(name);
    // Only the end of an occurrence is tested: a listed name's tail counts as found.
    for (const char* found = std::strstr(list, name); found != nullptr;
         found = std::strstr(found + length, name)) {
        const unsigned char after = static_cast<unsigned char>(found[length]);
        if (after == '\0' || std::isspace(after)) return true;
    }
    return false;
}

bool extensionSupported(const char* name) {
    loadGlEntryPoints();
    if (isExtensionInString(name, currentGlExtensions())) return true;
    if (wglGetExtensionsStringARB == nullptr) return false;
    return isExtensionInString(name, currentWglExtensions());
}

const char* getGlExtensions() {
    loadGlEntryPoints();
    return currentGlExtensions();
}

const char* getWglExtensions() {
    loadGlEntryPoints();
    const char* list = currentWglExtensions();
    return list != nullptr ? list : "";
}

void requireExtensions(const char* names) {
    if (names == nullptr) return;
    static const char separators[] = " ,;\t";
    bool allSupported = true;
    {
        const std::string copy(names);
        std::size_t start = copy.find_first_not_of(separators);
        while (start != std::string::npos) {
            const std::size_t end = copy.find_first_of(separators, start);
            const std::string token = copy.substr(start, end - start);
            if (!extensionSupported(token.c_str())) {
                std::fprintf(stderr, "Error - extension %s not supported.\n", token.c_str());
                allSupported = false;
                break;
            }
            start = copy.find_first_not_of(separators, end);
        }
    }
    // The copy is released above: exit does not unwind the stack.
    if (!allSupported) std::exit(1);
}
