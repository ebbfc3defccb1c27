/*
 * Turns the GL_VERSION text into numbers and uses them to decide which context queries are valid.
 * Without a context or a string, parsing is skipped and a default-constructed GlVersion results.
 */
#include "glext/internal/GlVersion.h"

#include <cctype>

#include <GL/gl.h>
#include <GL/glext.h>

#include "glext/GlExtensions.h"
#include "glext/internal/ExtensionString.h"
#include "glext/internal/WindowSystem.h"

namespace glext {

// Text before the first digit is skipped, so "OpenGL ES 3.2 Mesa" gives 3 and 2.
GlVersion parseVersion(const char* text) {
    GlVersion version;
    if (text == nullptr) return version;
    while (*text != '\0' && !std::isdigit(static_cast<unsigned char>(*text))) ++text;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        // Digits past 1000 are read but dropped, so a long run cannot overflow: 12345 gives 1234.
        if (version.major < 1000) version.major = version.major * 10 + (*text - '0');
    }
    if (*text != '.') return version;
    for (++text; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        if (version.minor < 1000) version.minor = version.minor * 10 + (*text - '0');
    }
    return version;
}

GlVersion currentGlVersion() {
    // Without a context GL would answer through a no-op dispatch; do not call it at all.
    if (!hasCurrentContext()) return GlVersion{};
    return parseVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

// The minor counts only when the majors are equal: 4.0 reaches 3.2.
bool reaches(GlVersion version, int major, int minor) {
    if (version.major != major) return version.major > major;
    return version.minor >= minor;
}

bool isCoreContext() {
    const GlVersion version = currentGlVersion();
    if (!reaches(version, 3, 0)) return false;
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if ((flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0) return true;
    if (!reaches(version, 3, 1)) return false;
    // The profile mask exists only from 3.2 on, so 3.1 is judged by its compatibility extension.
    if (!reaches(version, 3, 2))
        return !isExtensionInString("GL_ARB_compatibility", currentExtensionString());
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

} // namespace glext
