/*
 * Saves the back buffer as an 8-bit RGB picture. The path's extension settles the format before GL
 * is touched; the pixels are then read once into one tightly packed buffer, bottom row first,
 * which goes to a single writer. PNG gets an array of row pointers and JPEG a turned copy, while
 * BMP takes the buffer as it is.
 */
#include "lab/BackBufferScreenshot.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <GL/gl.h>

#include "base/AsciiCase.h"
#include "loaders/BmpWriter.h"
#include "loaders/JpegWriter.h"
#include "loaders/PngWriter.h"
#include "texture/internal/PixelStoreGuards.h"

namespace lab {

namespace {

// The extension must be given in lower case, as only the path's tail is lowered. A bare ".png"
// does not match, because something must stand before it.
bool endsWith(const std::string& path, const char* extension) {
    const std::string tail(extension);
    return path.size() > tail.size() && lowerAscii(path.substr(path.size() - tail.size())) == tail;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomUp) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    std::vector<const uint8_t*> topDownRows(static_cast<std::size_t>(height));
    // GL's rows run bottom up; the file's top down.
    for (int y = 0; y < height; ++y)
        topDownRows[y] = bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * width * 3;
    const bool written = writePngFile(file.get(), width, height, 3, topDownRows.data());
    // release() comes first so that the smart pointer does not close the file a second time. The
    // result of fclose counts, since buffered bytes may fail to reach the disk only then.
    return std::fclose(file.release()) == 0 && written;
}

bool writeJpegFile(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomUp) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + (height - 1 - y) * rowBytes, rowBytes, topDown.data() + y * rowBytes);
    return writeJpeg(path.c_str(), width, height, topDown.data(), 95);
}

} // namespace

PictureFormat pictureFormatOf(const std::string& path) {
    if (endsWith(path, ".png")) return PictureFormat::png;
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) return PictureFormat::jpeg;
    if (endsWith(path, ".bmp")) return PictureFormat::bmp;
    return PictureFormat::unknown;
}

bool writeBackBufferPicture(const std::string& path, int width, int height) {
    const PictureFormat format = pictureFormatOf(path);
    if (width <= 0 || height <= 0 || format == PictureFormat::unknown) return false;
    // The cast makes the whole product a size_t: 30000 x 30000 x 3 is 2,700,000,000, more than a
    // 32-bit int holds.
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
    switch (format) {
    case PictureFormat::png: return writePng(path, width, height, rgb);
    case PictureFormat::jpeg: return writeJpegFile(path, width, height, rgb);
    case PictureFormat::bmp: return writeBmp(path.c_str(), width, height, rgb.data()); // bottom row first
    case PictureFormat::unknown: break;
    }
    return false;
}

} // namespace lab
