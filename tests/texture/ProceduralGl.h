#pragma once
// GL state readers for the texture tests.

#include <cstdint>
#include <vector>

#include <GL/gl.h>

namespace procgl {

inline GLint integer(GLenum which) {
    // A query that fails writes nothing, so -1 comes back in place of an uninitialised value.
    GLint value = -1;
    glGetIntegerv(which, &value);
    return value;
}

inline GLint parameter(GLenum target, GLenum which) {
    GLint value = -1;
    glGetTexParameteriv(target, which, &value);
    return value;
}

inline GLint level(GLenum target, GLint index, GLenum which) {
    GLint value = -1;
    glGetTexLevelParameteriv(target, index, which, &value);
    return value;
}

// The first size bytes of a level as `format` bytes, read with tight rows (GL_PACK_ALIGNMENT is
// left at 1). The room past them takes what a faulty read would write beyond.
inline std::vector<uint8_t> readBack(GLenum target, GLint index, GLenum format, size_t size) {
    std::vector<uint8_t> bytes(size + 64, 0xEE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, index, format, GL_UNSIGNED_BYTE, bytes.data());
    bytes.resize(size);
    return bytes;
}

// The level's texels as `format` bytes, read with tight rows.
inline std::vector<uint8_t> readLevel(GLenum target, GLint index, GLenum format, int components) {
    const size_t size = size_t(level(target, index, GL_TEXTURE_WIDTH)) *
                        size_t(level(target, index, GL_TEXTURE_HEIGHT)) * components;
    GLint saved = integer(GL_PACK_ALIGNMENT);
    std::vector<uint8_t> bytes = readBack(target, index, format, size);
    glPixelStorei(GL_PACK_ALIGNMENT, saved);
    return bytes;
}

inline void clearErrors() {
    // Each glGetError call returns and clears one flag, and several may be set.
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace procgl
