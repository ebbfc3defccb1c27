#include "lab/PngScreenshot.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <GL/gl.h>
#include <png.h>

#include "texture/internal/PixelStoreGuards.h"

namespace lab {
namespace {

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

bool writePng(std::FILE* file, const std::vector<unsigned char>& rgb, int width, int height) {
    PngWriter writer;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer.png == nullptr) return false;
    writer.info = png_create_info_struct(writer.png);
    if (writer.info == nullptr) return false;
    std::vector<png_const_bytep> rows(height);
    // GL's rows run bottom up; the file's top down.
    for (int y = 0; y < height; ++y) rows[y] = rgb.data() + static_cast<std::size_t>(height - 1 - y) * width * 3;
    if (setjmp(png_jmpbuf(writer.png))) return false;
    png_init_io(writer.png, file);
    png_set_IHDR(writer.png, writer.info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer.png, writer.info);
    png_write_rows(writer.png, const_cast<png_bytepp>(rows.data()), height);
    png_write_end(writer.png, nullptr);
    return true;
}

} // namespace

bool writeBackBufferPng(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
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
    const bool written = writePng(file.get(), rgb, width, height);
    return std::fclose(file.release()) == 0 && written;
}

} // namespace lab
