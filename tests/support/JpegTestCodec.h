#pragma once
// Test-side JPEG encoding and reference decoding with libjpeg used directly.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "loaders/JpegWriter.h"

namespace jpegtest {

struct EncodeOptions {
    int quality = 90;
    bool progressive = false;
    bool fullChroma = false; // 4:4:4 instead of the library's default 4:2:0
    bool arithmetic = false; // arithmetic coding instead of Huffman coding
    std::vector<JpegScan> scans = {}; // a progression of its own instead of the library's
};

// Pixels top-down, `components` (1, 3 or 4 for CMYK) bytes each, through the loaders' writer.
inline std::vector<uint8_t> encode(const uint8_t* pixels, uint32_t width, uint32_t height,
                                   int components, const EncodeOptions& options = {}) {
    JpegEncoding encoding;
    encoding.quality = options.quality;
    encoding.progressive = options.progressive;
    encoding.fullChroma = options.fullChroma;
    encoding.arithmetic = options.arithmetic;
    encoding.scans = options.scans;
    return encodeJpeg(int32_t(width), int32_t(height), components, pixels, encoding);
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

// The file with the frame size in its start-of-frame marker (any of SOF0-SOF15) made width x
// height; empty when no frame header is found.
inline std::vector<uint8_t> withFrameSize(std::vector<uint8_t> file, uint16_t width, uint16_t height) {
    size_t offset = 2;
    while (offset + 9 < file.size() && file[offset] == 0xFF) {
        const uint8_t marker = file[offset + 1];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            file[offset + 5] = uint8_t(height >> 8);
            file[offset + 6] = uint8_t(height);
            file[offset + 7] = uint8_t(width >> 8);
            file[offset + 8] = uint8_t(width);
            return file;
        }
        offset += 2 + (size_t(file[offset + 2]) << 8 | file[offset + 3]);
    }
    return {};
}

// A real 16x16 flat file whose frame header then announces width x height: a small-file bomb.
inline std::vector<uint8_t> tinyFileAnnouncing(uint16_t width, uint16_t height, int components,
                                               bool progressive, bool arithmetic) {
    std::vector<uint8_t> pixels(16 * 16 * components, 0x80);
    EncodeOptions options;
    options.quality = 10;
    options.progressive = progressive;
    options.arithmetic = arithmetic;
    return withFrameSize(encode(pixels.data(), 16, 16, components, options), width, height);
}

} // namespace jpegtest
