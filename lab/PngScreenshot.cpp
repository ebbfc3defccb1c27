#include "lab/PngScreenshot.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <GL/gl.h>

#include "loaders/PngWriter.h"
#include "texture/internal/PixelStoreGuards.h"

namespace lab {

bool writeBackBufferPng(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    GLint readBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_BACK);
    {
        // Tight rows into rgb whatever row length, skips or pixel buffer the caller left.
        const PixelPackGuard tightRows;
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    }
    glReadBuffer(static_cast<GLenum>(readBuffer));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    std::vector<const uint8_t*> topDownRows(static_cast<std::size_t>(height));
    // GL's rows run bottom up; the file's top down.
    for (int y = 0; y < height; ++y)
        topDownRows[y] = rgb.data() + static_cast<std::size_t>(height - 1 - y) * width * 3;
    const bool written = writePngFile(file.get(), width, height, 3, topDownRows.data());
    return std::fclose(file.release()) == 0 && written;
}

} // namespace lab
