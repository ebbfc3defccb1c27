#include "texture/ScreenCapture.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include <fcntl.h>

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>

#include "base/FileDescriptor.h"
#include "base/HeapBuffer.h"
#include "base/ImageLimits.h"
#include "texture/internal/PixelStoreGuards.h"

namespace {

constexpr size_t kHeaderSize = 18;

// NOTE: Mesa's software rasterisers read a window's front buffer with XGetImage, which fails
// with BadMatch when part of the window lies off the screen; Xlib's default handler would then
// end the process. Errors raised while the trap is set are counted instead.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display) : display(display) {
        if (display == nullptr) return;
        XSync(display, False);
        errors = 0;
        previous = XSetErrorHandler(&countError);
    }
    ~XErrorTrap() {
        if (display == nullptr) return;
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // True when a request made since the trap was set has failed.
    bool failed() {
        if (display == nullptr) return false;
        XSync(display, False);
        return errors > 0;
    }

private:
    static int countError(Display*, XErrorEvent*) {
        ++errors;
        return 0;
    }

    static int errors;
    Display* display;
    XErrorHandler previous = nullptr;
};

int XErrorTrap::errors = 0;

// Reads the front buffer with tightly packed rows; false when the window system could not
// deliver it. The caller's read buffer, pixel-store state and pack buffer are restored after.
bool readFrontBuffer(int width, int height, uint8_t* pixels) {
    XErrorTrap trap(glXGetCurrentDisplay());
    GLint savedReadBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    glReadBuffer(GL_FRONT);
    {
        PixelPackGuard tightRows;
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    }
    glReadBuffer(static_cast<GLenum>(savedReadBuffer));
    return !trap.failed();
}

void fillHeader(int width, int height, uint8_t* header) {
    for (size_t i = 0; i < kHeaderSize; ++i) header[i] = 0;
    header[2] = 2; // uncompressed true colour
    header[12] = static_cast<uint8_t>(width & 0xFF);
    header[13] = static_cast<uint8_t>((width >> 8) & 0xFF);
    header[14] = static_cast<uint8_t>(height & 0xFF);
    header[15] = static_cast<uint8_t>((height >> 8) & 0xFF);
    header[16] = 24;
    // Descriptor 0: no alpha bits, origin at the lower left, as glReadPixels delivers the rows.
}

} // namespace

bool saveScreenshot(const char* path) {
    // freeglut ends the process when glutGet asks for a window before glutInit.
    if (path == nullptr || glutGet(GLUT_INIT_STATE) == 0) return false;
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    size_t bytes = 0;
    if (!imageByteCount(width, height, 3, 1, bytes)) return false;
    // Zero-filled: a read that delivers nothing must not write heap garbage into the file.
    HeapBuffer<uint8_t> pixels(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    if (!pixels) return false;

    if (!readFrontBuffer(width, height, pixels.get())) return false;
    uint8_t header[kHeaderSize];
    fillHeader(width, height, header);

    FileDescriptor file(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file.isOpen()) return false;
    uint8_t* pixel = pixels.get();
    for (size_t i = 0; i < bytes; i += 3) std::swap(pixel[i], pixel[i + 2]);
    if (!writeFully(file.get(), header, kHeaderSize)) return false;
    if (!writeFully(file.get(), pixels.get(), bytes)) return false;
    return file.close();
}
