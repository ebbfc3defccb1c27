#pragma once
// Owner of one libjpeg decompression fed from a byte buffer in memory. Each library step runs
// behind its own recovery point, so an error the library raises comes back as false.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <string>

#include <jpeglib.h>

#include "loaders/ImageRefusal.h"

class JpegDecompressor {
public:
    // Progressive files with more scans than this are refused: each scan is a pass over the
    // whole image, so a tiny file of many scans would cost minutes.
    static constexpr int kMaxScans = 500;

    // The bytes are read in place and must outlive the decompressor. With captured lines the
    // library's warnings are appended to *capturedLines instead of printed; null keeps the
    // library's default output of them. Errors are never printed.
    JpegDecompressor(const uint8_t* bytes, size_t byteCount, std::string* capturedLines = nullptr);
    ~JpegDecompressor();

    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    bool isCreated() const { return created; }

    // Before startDecompress: the bytes the library may take for its whole-image buffers, and
    // the blocks that all scans together may pass over (each scan counts the blocks of its
    // components). Beyond either the decompression fails with refusal() decodingLimit.
    void limitMemory(uint64_t bytes);
    void limitWork(uint64_t blocks);

    // jpeg_read_header with an image required.
    bool readHeader();
    // jpeg_calc_output_dimensions (after the caller has chosen the output colour space).
    bool calcOutputDimensions();
    bool startDecompress();
    // jpeg_read_scanlines into rows[0, count); decoded receives the number of rows delivered.
    bool readScanlines(uint8_t* const* rows, uint32_t count, uint32_t& decoded);
    bool finishDecompress();

    jpeg_decompress_struct& info() { return decompressor; }

    // Why the last step that returned false failed, from the library's error code.
    ImageRefusal refusal() const;

private:
    // The jump buffer right after the error manager, so the handler finds it from the
    // decompressor's error pointer alone.
    struct ErrorRecord {
        jpeg_error_mgr manager;
        std::jmp_buf recovery;
    };

    void create();
    void installSource(const uint8_t* bytes, size_t byteCount);

    static void exitToRecoveryPoint(j_common_ptr common);
    static void captureMessage(j_common_ptr common);
    static void limitScans(j_common_ptr common);
    void countScan();
    static void initSource(j_decompress_ptr);
    static boolean fillInputBuffer(j_decompress_ptr decompressor);
    static void skipInputData(j_decompress_ptr decompressor, long count);
    static void termSource(j_decompress_ptr);

    jpeg_decompress_struct decompressor{};
    ErrorRecord error{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    std::string* capturedLines = nullptr;
    bool created = false;
    bool scanLimitReached = false;
    uint64_t workLimit = UINT64_MAX;
    uint64_t blocksScanned = 0;
    int countedScan = 0;
};
