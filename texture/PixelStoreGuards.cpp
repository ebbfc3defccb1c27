/*
 * Gives one side of GL's pixel-store state, pack or unpack, a tightly packed layout for as long as
 * a guard lives. The constructor saves each parameter, changes those that differ from the tight
 * value and unbinds a bound pixel buffer; the destructor undoes just those changes. Both must run
 * with the same context current, and nested guards must end in reverse order.
 */
#include "texture/internal/PixelStoreGuards.h"

#include <iterator>

#include <GL/glext.h>

#include "glext/GlExtensions.h"
#include "glext/internal/GlVersion.h"

namespace {

struct Parameter {
    GLenum pack;
    GLenum unpack;
    GLint tight;
};

// Every parameter that moves where a pixel is read or written; the last two are OpenGL 1.2's.
constexpr Parameter kParameters[] = {
    {GL_PACK_SWAP_BYTES, GL_UNPACK_SWAP_BYTES, GL_FALSE},
    {GL_PACK_LSB_FIRST, GL_UNPACK_LSB_FIRST, GL_FALSE},
    {GL_PACK_ROW_LENGTH, GL_UNPACK_ROW_LENGTH, 0},
    {GL_PACK_SKIP_ROWS, GL_UNPACK_SKIP_ROWS, 0},
    {GL_PACK_SKIP_PIXELS, GL_UNPACK_SKIP_PIXELS, 0},
    {GL_PACK_ALIGNMENT, GL_UNPACK_ALIGNMENT, 1},
    {GL_PACK_IMAGE_HEIGHT, GL_UNPACK_IMAGE_HEIGHT, 0},
    {GL_PACK_SKIP_IMAGES, GL_UNPACK_SKIP_IMAGES, 0},
};
// Older contexts reject the names after these six with GL_INVALID_ENUM, so the 1.2 entries must
// stay last in the table.
constexpr int kOpenGl11Parameters = 6;

// With a pixel buffer bound, GL takes the pointer it is given as an offset into that buffer.
bool contextHasPixelBuffers(glext::GlVersion version) {
    // Must come before the test below, which reads a pointer that loading fills in.
    loadGlEntryPoints();
    if (glBindBufferARB == nullptr) return false;
    return glext::reaches(version, 2, 1) || extensionSupported("GL_ARB_pixel_buffer_object") ||
           extensionSupported("GL_EXT_pixel_buffer_object");
}

} // namespace

PixelStoreGuard::PixelStoreGuard(Side side) : side(side) {
    static_assert(std::size(kParameters) == kParameterCount, "one saved value per parameter");
    const glext::GlVersion version = glext::currentGlVersion();
    parameterCount = glext::reaches(version, 1, 2) ? kParameterCount : kOpenGl11Parameters;
    const bool pack = side == Side::pack;
    for (int i = 0; i < parameterCount; ++i) {
        const GLenum name = pack ? kParameters[i].pack : kParameters[i].unpack;
        glGetIntegerv(name, &saved[i]);
        if (saved[i] != kParameters[i].tight) glPixelStorei(name, kParameters[i].tight);
    }
    // The binding query is itself an error in a context without pixel buffers.
    if (!contextHasPixelBuffers(version)) return;
    glGetIntegerv(pack ? GL_PIXEL_PACK_BUFFER_BINDING : GL_PIXEL_UNPACK_BUFFER_BINDING,
                  &savedBuffer);
    if (savedBuffer == 0) return;
    glBindBufferARB(pack ? GL_PIXEL_PACK_BUFFER : GL_PIXEL_UNPACK_BUFFER, 0);
    bufferUnbound = true;
}

PixelStoreGuard::~PixelStoreGuard() {
    const bool pack = side == Side::pack;
    if (bufferUnbound) {
        glBindBufferARB(pack ? GL_PIXEL_PACK_BUFFER : GL_PIXEL_UNPACK_BUFFER,
                        static_cast<GLuint>(savedBuffer));
    }
    for (int i = 0; i < parameterCount; ++i) {
        // The same test as in the constructor: a saved alignment of 4 was set to 1 and returns to
        // 4, while a saved 1 was never touched.
        if (saved[i] != kParameters[i].tight)
            glPixelStorei(pack ? kParameters[i].pack : kParameters[i].unpack, saved[i]);
    }
}
