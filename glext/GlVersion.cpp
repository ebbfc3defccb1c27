/*
 * Extracts a major.minor pair from the driver's version string and compares such pairs, with 0.0
 * standing for an unknown version, which falls short of any real one.
 */
#include "glext/internal/GlVersion.h"

#include <cctype>

#include <GL/gl.h>

#include "glext/internal/WindowSystem.h"

namespace glext {

GlVersion parseVersion(const char* text) {
    GlVersion version;
    if (text == nullptr) return version;
    while (*text != '\0' && !std::isdigit(static_cast<unsigned char>(*text))) ++text;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        // Digits are dropped once the number has reached 1000, so it stays at or below 9999 and
        // cannot overflow.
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

bool reaches(GlVersion version, int major, int minor) {
    // The minor number counts only when the majors are equal: 4.1 reaches 3.2 although 1 is less
    // than 2.
    if (version.major != major) return version.major > major;
    return version.minor >= minor;
}

} // namespace glext
