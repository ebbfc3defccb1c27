/*
 * Compresses an RGB picture into memory with libjpeg, then writes the finished bytes to disk. A
 * fatal libjpeg error must not return to the library, so the callback jumps back into the compress
 * step, which reports it as false. The file is opened only after encoding succeeds, so a failed
 * encode leaves an existing file untouched.
 */
#include "tools/texgen/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace {

// The manager must stay the first member: the error callback gets a pointer to it and casts that
// to the whole struct.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jumpBack(j_common_ptr info) {
    // The library cannot go on after an error: leave through the jump set before compressing.
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

void silence(j_common_ptr, int) {}

// Everything between setjmp and longjmp lives in plain structs, so the jump skips no destructor.
bool compress(jpeg_compress_struct& info, ErrorExit& error, const RgbImage& image, int quality,
              unsigned char** buffer, unsigned long* size) {
    if (setjmp(error.jump) != 0) return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and reset the quality tables, so this call belongs
    // between the two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.at(0, static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

bool writeJpeg(const std::string& path, const RgbImage& image, int quality) {
    jpeg_compress_struct info{};
    ErrorExit error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    error.manager.emit_message = silence;
    // Starting from null makes libjpeg allocate the output with malloc, hence the release through
    // free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool encoded = compress(info, error, image, quality, &buffer, &size);
    jpeg_destroy_compress(&info);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!encoded || owned == nullptr) return false;

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    if (std::fwrite(owned.get(), 1, size, file.get()) != size) return false;
    // Closing flushes buffered bytes and can still fail, so its result counts; release() stops the
    // deleter from closing again.
    return std::fclose(file.release()) == 0;
}
