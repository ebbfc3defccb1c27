#pragma once
// Encodes JPEG files with libjpeg's compressor: the form JpegLoader reads back.

#include <cstdint>
#include <vector>

// One scan of a progressive script of one's own, as libjpeg's jpeg_scan_info gives it.
struct JpegScan {
    int componentCount = 1;
    int components[4] = {0, 0, 0, 0};
    int spectralStart = 0; // Ss
    int spectralEnd = 0;   // Se
    int successiveHigh = 0; // Ah
    int successiveLow = 0;  // Al
};

struct JpegEncoding {
    int quality = 90;        // 1 to 100
    bool progressive = false; // libjpeg's simple progression
    bool fullChroma = false;  // 4:4:4 instead of the library's default 4:2:0
    bool arithmetic = false;  // arithmetic coding instead of Huffman coding
    std::vector<JpegScan> scans = {}; // a progression of one's own instead of the library's
};

// The whole file for width x height pixels of 1 (grey), 3 (R, G, B) or 4 (C, M, Y, K) bytes,
// rows from the top of the picture down with no gaps. Empty when the size or the components
// cannot be encoded or the library fails.
std::vector<uint8_t> encodeJpeg(int32_t width, int32_t height, int components,
                                const uint8_t* topDownRows, const JpegEncoding& encoding = {});

// An RGB encodeJpeg at the given quality written to path (created with mode 0644, or
// truncated); false on any failure.
bool writeJpeg(const char* path, int32_t width, int32_t height, const uint8_t* topDownRgbRows,
               int quality);
