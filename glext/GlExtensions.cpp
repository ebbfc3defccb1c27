// Extension queries over the GL and window-system strings, and the required-extension check.

#include "glext/GlExtensions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <GL/glext.h>

#include "glext/internal/ExtensionString.h"
#include "glext/internal/GlVersion.h"
#include "glext/internal/WindowSystem.h"

namespace glext {
namespace {

// Asking such a context for GL_EXTENSIONS is an error: it lists its extensions one by one.
bool hasNoExtensionString(GlVersion version) {
    if (!reaches(version, 3, 0)) return false;
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if ((flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0) return true;
    if (!reaches(version, 3, 2)) return false;
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

struct JoinedList {
    GLint count = -1;
    std::string names;
};

// One list per context, kept so that the pointer handed out stays valid as the driver's own
// string does; remade when a context at a reused address lists another number of names.
const char* joinedExtensions() {
    static std::map<const void*, JoinedList> lists;
    const auto getStringi =
        reinterpret_cast<PFNGLGETSTRINGIPROC>(windowSystemProcAddress("glGetStringi"));
    if (getStringi == nullptr) return nullptr;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    JoinedList& list = lists[currentContext()];
    if (list.count == count) return list.names.c_str();
    list.count = count;
    list.names.clear();
    for (GLint i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(getStringi(GL_EXTENSIONS, GLuint(i)));
        if (name == nullptr) continue;
        if (!list.names.empty()) list.names += ' ';
        list.names += name;
    }
    return list.names.c_str();
}

} // namespace

const char* currentExtensionString() {
    // Without a context GL would answer through a no-op dispatch; do not call it at all.
    if (!hasCurrentContext()) return nullptr;
    const GlVersion version = currentGlVersion();
    if (!hasNoExtensionString(version)) {
        const char* listed = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (listed != nullptr || !reaches(version, 3, 0)) return listed;
    }
    return joinedExtensions();
}

} // namespace glext

namespace {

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
    if (isExtensionInString(name, glext::currentExtensionString())) return true;
    if (wglGetExtensionsStringARB == nullptr) return false;
    return isExtensionInString(name, currentWglExtensions());
}

const char* getGlExtensions() {
    loadGlEntryPoints();
    return glext::currentExtensionString();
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
