/*
 * Compresses raw pixels into an in-memory JPEG and decodes JPEG bytes back, so that a loader can
 * be measured against libjpeg itself. Each function owns its library state from create to destroy
 * and shares nothing with the other. A libjpeg error does not come back as a return value: the
 * standard error manager prints a message and ends the process, so both functions expect input
 * that the library accepts.
 */
#pragma once
// Test-side JPEG encoding and reference decoding with libjpeg used directly.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace jpegtest {

struct EncodeOptions {
    int quality = 90;
    bool progressive = false;
    bool fullChroma = false; // 4:4:4 instead of the library's default 4:2:0
    bool arithmetic = false; // arithmetic coding instead of Huffman coding
    std::vector<jpeg_scan_info> scans = {}; // a progression of its own instead of the library's
};

// Pixels top-down, `components` (1 or 3) bytes each.
inline std::vector<uint8_t> encode(const uint8_t* pixels, uint32_t width, uint32_t height,
                                   int components, const EncodeOptions& options = {}) {
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&compressor, &output, &outputSize);
    compressor.image_width = width;
    compressor.image_height = height;
    compressor.input_components = components;
    compressor.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs in_color_space to be set already, and overwrites sampling, scan and coding settings,
    // so the options are applied below it.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, options.quality, TRUE);
    if (options.fullChroma && components == 3)
        for (int c = 0; c < 3; ++c) compressor.comp_info[c].h_samp_factor = compressor.comp_info[c].v_samp_factor = 1;
    if (options.progressive) jpeg_simple_progression(&compressor);
    // Comes after jpeg_simple_progression so that a caller's own script wins when both are set.
    // The library keeps only the pointer, so the vector has to outlive the compression, which the
    // options reference ensures.
    if (!options.scans.empty()) {
        compressor.scan_info = options.scans.data();
        compressor.num_scans = int(options.scans.size());
    }
    compressor.arith_code = options.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&compressor, TRUE);
    const size_t stride = size_t(width) * components;
    while (compressor.next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + compressor.next_scanline * stride);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    // jpeg_mem_dest allocated this buffer with malloc and the destroy call does not release it, so
    // it is copied here and freed below. outputSize is final only after jpeg_finish_compress.
    std::vector<uint8_t> file(output, output + outputSize);
    jpeg_destroy_compress(&compressor);
    std::free(output);
    return file;
}

struct Decoded {
    uint32_t width = 0;
    uint32_t height = 0;
    int components = 0;
    std::vector<uint8_t> pixels; // top-down
};

// The library's own decode of a valid file: RGB for colour files, grey for greyscale ones.
inline Decoded decodeReference(const std::vector<uint8_t>& file) {
    jpeg_decompress_struct decompressor{};
    jpeg_error_mgr errors{};
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    jpeg_mem_src(&decompressor, file.data(), file.size());
    jpeg_read_header(&decompressor, TRUE);
    // Has to sit between the header read, which picks a default output space, and the start, which
    // fixes output_components.
    if (decompressor.jpeg_color_space != JCS_GRAYSCALE) decompressor.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decompressor);
    Decoded result;
    result.width = decompressor.output_width;
    result.height = decompressor.output_height;
    result.components = decompressor.output_components;
    const size_t stride = size_t(result.width) * result.components;
    result.pixels.resize(stride * result.height);
    while (decompressor.output_scanline < decompressor.output_height) {
        JSAMPROW row = result.pixels.data() + decompressor.output_scanline * stride;
        jpeg_read_scanlines(&decompressor, &row, 1);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    return result;
}

} // namespace jpegtest
