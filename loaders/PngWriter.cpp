/*
 * Writes rows of 8-bit pixels to an open file as a non-interlaced PNG. writePngFile checks the
 * arguments and owns the libpng state, while encode makes the libpng calls in the order the format
 * needs: header, rows, end. The caller keeps the file and closes it.
 */
#include "loaders/PngWriter.h"

#include <csetjmp>

#include <png.h>

namespace {

int colourType(int components) {
    switch (components) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 3: return PNG_COLOR_TYPE_RGB;
    case 4: return PNG_COLOR_TYPE_RGB_ALPHA;
    default: return -1;
    }
}

// Frees both structs on each way out of writePngFile. Copying is deleted because two copies would
// destroy the same structs.
class PngWriteState {
public:
    PngWriteState() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        // info stays null if either creation fails, so testing it alone covers both.
        if (png != nullptr) info = png_create_info_struct(png);
    }
    ~PngWriteState() { png_destroy_write_struct(&png, &info); }
    PngWriteState(const PngWriteState&) = delete;
    PngWriteState& operator=(const PngWriteState&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// libpng reports its errors by longjmp; nothing here owns a resource across the jump.
bool encode(PngWriteState& state, std::FILE* file, int32_t width, int32_t height, int type,
            const uint8_t* const* topDownRows) {
    // A libpng error in the calls below returns here with a nonzero value; state lives in the
    // caller, whose destructor then cleans up.
    if (setjmp(png_jmpbuf(state.png))) return false;
    png_init_io(state.png, file);
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(state.png, state.info);
    for (int32_t y = 0; y < height; ++y) png_write_row(state.png, topDownRows[y]);
    png_write_end(state.png, nullptr);
    return true;
}

} // namespace

bool writePngFile(std::FILE* file, int32_t width, int32_t height, int components,
                  const uint8_t* const* topDownRows) {
    const int type = colourType(components);
    if (file == nullptr || topDownRows == nullptr || type < 0 || width < 1 || height < 1) return false;
    PngWriteState state;
    if (state.info == nullptr) return false;
    return encode(state, file, width, height, type, topDownRows);
}
