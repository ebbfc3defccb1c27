#include "tools/texdump/PngWriter.h"

#include <png.h>

#include <csetjmp>

#include "tools/texdump/OutputFile.h"
#include "tools/texdump/PictureRows.h"

namespace {

int colourType(size_t components) {
    switch (components) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 3: return PNG_COLOR_TYPE_RGB;
    default: return PNG_COLOR_TYPE_RGB_ALPHA;
    }
}

class PngWriteState {
public:
    PngWriteState() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png != nullptr) info = png_create_info_struct(png);
    }
    ~PngWriteState() { png_destroy_write_struct(&png, &info); }
    PngWriteState(const PngWriteState&) = delete;
    PngWriteState& operator=(const PngWriteState&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// libpng reports its errors by longjmp; nothing here owns a resource across the jump.
bool encode(PngWriteState& state, std::FILE* file, const PictureRows& rows, int32_t width,
            int32_t height) {
    if (setjmp(png_jmpbuf(state.png))) return false;
    png_init_io(state.png, file);
    const size_t components = rows.rowBytes() / static_cast<size_t>(width);
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(height), 8, colourType(components), PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(state.png, state.info);
    for (int32_t y = 0; y < height; ++y) png_write_row(state.png, rows.row(y));
    png_write_end(state.png, nullptr);
    return true;
}

} // namespace

bool writePng(const char* path, const PictureRows& rows, int32_t width, int32_t height) {
    if (!rows.writable()) return false;
    OutputFile file(path);
    if (file.get() == nullptr) return false;
    PngWriteState state;
    if (state.info == nullptr) return false;
    return encode(state, file.get(), rows, width, height) && file.close();
}
