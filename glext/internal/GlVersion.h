#pragma once
// The OpenGL version of the current context, as its version string gives it.

namespace glext {

struct GlVersion {
    int major = 0;
    int minor = 0;
};

// "major.minor" at the first digit, e.g. "4.5 (Compatibility Profile) Mesa 22.3.6"; 0.0 for a
// null string or one without a version.
GlVersion parseVersion(const char* text);

// The current context's version; 0.0 without a current context.
GlVersion currentGlVersion();

// True when the version is major.minor or later.
bool reaches(GlVersion version, int major, int minor);

// True when the current context has none of the features that OpenGL 3.1 removed (unsized
// internal formats, GL_ALPHA images, GL_CLAMP, GL_GENERATE_MIPMAP, fixed-function enables): a
// core profile (3.2 and later), a forward-compatible context (3.0 and later), or a 3.1 context
// without GL_ARB_compatibility. False without a current context.
bool isCoreContext();

} // namespace glext
