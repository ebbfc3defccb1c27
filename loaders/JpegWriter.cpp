/*
 * Compresses rows of pixels to a JPEG in memory through libjpeg and can store the result as a
 * file. encodeJpeg checks the arguments, sets up the error handler and the scans, and runs
 * compress, which ends either normally or by a jump out of a fatal library error. The compressor
 * is destroyed in encodeJpeg after both endings. An empty vector means failure, and writeJpeg
 * turns it into false.
 */
#include "loaders/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

#include "base/FileDescriptor.h"
#include "base/HeapBuffer.h"

namespace {

constexpr int32_t kMaxJpegDimension = 65500; // libjpeg's own limit

struct ErrorExit {
    // Must stay the first member: jumpBack casts the library's pointer to it back to the whole
    // ErrorExit.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jumpBack(j_common_ptr info) {
    // The library cannot go on after an error: leave through the jump set before compressing.
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

// Drops warnings and trace messages, which the library would otherwise print to stderr.
void silence(j_common_ptr, int) {}

jpeg_scan_info scanInfo(const JpegScan& scan) {
    jpeg_scan_info info{};
    info.comps_in_scan = scan.componentCount;
    for (int i = 0; i < 4; ++i) info.component_index[i] = scan.components[i];
    info.Ss = scan.spectralStart;
    info.Se = scan.spectralEnd;
    info.Ah = scan.successiveHigh;
    info.Al = scan.successiveLow;
    return info;
}

struct Picture {
    JDIMENSION width;
    JDIMENSION height;
    int components;
    const uint8_t* rows;
};

// Everything between setjmp and longjmp lives in plain structs or outlives the jump, so the
// jump skips no destructor.
bool compress(jpeg_compress_struct& info, ErrorExit& error, const Picture& picture,
              const JpegEncoding& encoding, const std::vector<jpeg_scan_info>& scans,
              unsigned char** buffer, unsigned long* size) {
    // Set before the first library call, since creating the compressor can already fail; a jump
    // returns here with 1.
    if (setjmp(error.jump) != 0) return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = picture.components;
    info.in_color_space = picture.components == 1 ? JCS_GRAYSCALE
                          : picture.components == 3 ? JCS_RGB
                                                    : JCS_CMYK;
    // Needs the input colour space set above, and must precede the settings below because it would
    // overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, encoding.quality, TRUE);
    if (encoding.fullChroma) {
        for (int c = 0; c < info.num_components; ++c) {
            // Equal factors keep the colour components at full resolution instead of the library's
            // default subsampling.
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        }
    }
    if (encoding.progressive) jpeg_simple_progression(&info);
    // Comes after the progressive setting, so explicit scans replace its script. The library keeps
    // only the pointer, so the vector must outlive the compression.
    if (!scans.empty()) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    info.arith_code = encoding.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    const size_t stride = size_t(picture.width) * size_t(picture.components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.rows + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

std::vector<uint8_t> encodeJpeg(int32_t width, int32_t height, int components,
                                const uint8_t* topDownRows, const JpegEncoding& encoding) {
    if (topDownRows == nullptr || width < 1 || height < 1 || width > kMaxJpegDimension ||
        height > kMaxJpegDimension || (components != 1 && components != 3 && components != 4)) {
        return {};
    }
    std::vector<jpeg_scan_info> scans;
    for (const JpegScan& scan : encoding.scans) scans.push_back(scanInfo(scan));
    const Picture picture{JDIMENSION(width), JDIMENSION(height), components, topDownRows};

    // Zeroed so that destroying it is harmless even if creation fails before any memory manager
    // exists.
    jpeg_compress_struct info{};
    ErrorExit error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    error.manager.emit_message = silence;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool encoded = compress(info, error, picture, encoding, scans, &buffer, &size);
    jpeg_destroy_compress(&info);
    const HeapBuffer<unsigned char> owned(buffer);
    if (!encoded || owned == nullptr) return {};
    return std::vector<uint8_t>(owned.get(), owned.get() + size);
}

bool writeJpeg(const char* path, int32_t width, int32_t height, const uint8_t* topDownRgbRows,
               int quality) {
    JpegEncoding encoding;
    encoding.quality = quality;
    const std::vector<uint8_t> bytes = encodeJpeg(width, height, 3, topDownRgbRows, encoding);
    // A failed encoding stops here, before any file is created.
    return !bytes.empty() && writeNewFile(path, bytes.data(), bytes.size());
}
