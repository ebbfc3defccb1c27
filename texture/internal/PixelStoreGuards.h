#pragma once
// For the life of the object, GL reads (unpack) or writes (pack) image bytes in the layout of
// the kit's buffers: rows tightly packed (alignment 1, no row length, nothing skipped, no image
// height), bytes in order, and no pixel buffer object bound, so that the pointer handed to GL
// is the buffer itself. The caller's pixel-store state and buffer binding are restored after.

#include <GL/gl.h>

class PixelStoreGuard {
public:
    PixelStoreGuard(const PixelStoreGuard&) = delete;
    PixelStoreGuard& operator=(const PixelStoreGuard&) = delete;

protected:
    enum class Side { pack, unpack };
    explicit PixelStoreGuard(Side side);
    ~PixelStoreGuard();

private:
    static constexpr int kParameterCount = 8;

    Side side;
    int parameterCount = 0; // image height and skip images exist from OpenGL 1.2 on
    GLint saved[kParameterCount] = {};
    bool bufferUnbound = false;
    GLint savedBuffer = 0;
};

// Around glReadPixels into a buffer of tight rows.
class PixelPackGuard : private PixelStoreGuard {
public:
    PixelPackGuard() : PixelStoreGuard(Side::pack) {}
};

// Around glTexImage*, glCompressedTexImage* and gluBuild*Mipmaps from a buffer of tight rows.
class PixelUnpackGuard : private PixelStoreGuard {
public:
    PixelUnpackGuard() : PixelStoreGuard(Side::unpack) {}
};
