#include "loaders/internal/JpegDecompressor.h"

#include <algorithm>

#include <jerror.h>

#include "base/ImageLimits.h"

JpegDecompressor::JpegDecompressor(const uint8_t* bytes, size_t byteCount, std::string* capturedLines)
    : capturedLines(capturedLines) {
    decompressor.err = jpeg_std_error(&error.manager);
    // Only the fatal path is the loader's own; warnings keep the library's default output
    // unless they are captured.
    error.manager.error_exit = exitToRecoveryPoint;
    if (capturedLines != nullptr) error.manager.output_message = captureMessage;
    decompressor.client_data = this;
    create();
    if (created) installSource(bytes, byteCount);
}

JpegDecompressor::~JpegDecompressor() {
    // Safe on a record whose creation failed half-way: it releases whatever pools exist.
    jpeg_destroy_decompress(&decompressor);
}

void JpegDecompressor::create() {
    if (setjmp(error.recovery) != 0) return;
    jpeg_create_decompress(&decompressor);
    // Bounds the library's own pools (the whole-image coefficient buffer of progressive files).
    decompressor.mem->max_memory_to_use = static_cast<long>(kMaxImageBytes);
    decompressor.client_data = this;
    progress.progress_monitor = limitScans;
    decompressor.progress = &progress;
    created = true;
}

void JpegDecompressor::installSource(const uint8_t* bytes, size_t byteCount) {
    source.next_input_byte = bytes;
    source.bytes_in_buffer = byteCount;
    source.init_source = initSource;
    source.fill_input_buffer = fillInputBuffer;
    source.skip_input_data = skipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = termSource;
    decompressor.src = &source;
}

void JpegDecompressor::limitMemory(uint64_t bytes) {
    // 0 would mean no limit to the library.
    decompressor.mem->max_memory_to_use = static_cast<long>(std::clamp<uint64_t>(bytes, 1, kMaxImageBytes));
}

void JpegDecompressor::limitWork(uint64_t blocks) { workLimit = blocks; }

bool JpegDecompressor::readHeader() {
    if (setjmp(error.recovery) != 0) return false;
    jpeg_read_header(&decompressor, TRUE);
    return true;
}

bool JpegDecompressor::calcOutputDimensions() {
    if (setjmp(error.recovery) != 0) return false;
    jpeg_calc_output_dimensions(&decompressor);
    return true;
}

bool JpegDecompressor::startDecompress() {
    if (setjmp(error.recovery) != 0) return false;
    jpeg_start_decompress(&decompressor);
    return true;
}

bool JpegDecompressor::readScanlines(uint8_t* const* rows, uint32_t count, uint32_t& decoded) {
    if (setjmp(error.recovery) != 0) return false;
    decoded = jpeg_read_scanlines(&decompressor, const_cast<JSAMPARRAY>(rows), count);
    return true;
}

bool JpegDecompressor::finishDecompress() {
    if (setjmp(error.recovery) != 0) return false;
    jpeg_finish_decompress(&decompressor);
    return true;
}

ImageRefusal JpegDecompressor::refusal() const {
    if (scanLimitReached) return ImageRefusal::decodingLimit;
    switch (error.manager.msg_code) {
    case JERR_NO_SOI: return ImageRefusal::notThisFormat;
    case JERR_OUT_OF_MEMORY: return ImageRefusal::outOfMemory;
    case JERR_NO_BACKING_STORE: return ImageRefusal::decodingLimit; // beyond max_memory_to_use
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_SOF_UNSUPPORTED: // lossless and hierarchical processes
    case JERR_BAD_PRECISION: return ImageRefusal::unsupportedVariant;
    case JERR_IMAGE_TOO_BIG:
    case JERR_EMPTY_IMAGE: return ImageRefusal::badDimensions;
    default: return ImageRefusal::corruptData;
    }
}

// Prints nothing: the failed load is reported by the texture library.
void JpegDecompressor::exitToRecoveryPoint(j_common_ptr common) {
    ErrorRecord* record = reinterpret_cast<ErrorRecord*>(common->err);
    std::longjmp(record->recovery, 1);
}

// The line the library's default output_message prints, kept instead.
void JpegDecompressor::captureMessage(j_common_ptr common) {
    char text[JMSG_LENGTH_MAX];
    common->err->format_message(common, text);
    const JpegDecompressor* owner = static_cast<const JpegDecompressor*>(common->client_data);
    if (owner != nullptr && owner->capturedLines != nullptr) owner->capturedLines->append(text).append("\n");
}

void JpegDecompressor::limitScans(j_common_ptr common) {
    if (!common->is_decompressor) return;
    j_decompress_ptr decompressor = reinterpret_cast<j_decompress_ptr>(common);
    JpegDecompressor* owner = static_cast<JpegDecompressor*>(decompressor->client_data);
    if (decompressor->input_scan_number != owner->countedScan) owner->countScan();
    if (decompressor->input_scan_number > kMaxScans || owner->blocksScanned > owner->workLimit) {
        owner->scanLimitReached = true;
        common->err->msg_code = JERR_BAD_PROGRESSION;
        common->err->error_exit(common);
    }
}

// Called once at the start of each scan, before its data is decoded.
void JpegDecompressor::countScan() {
    countedScan = decompressor.input_scan_number;
    for (int i = 0; i < decompressor.comps_in_scan; ++i) {
        const jpeg_component_info* component = decompressor.cur_comp_info[i];
        if (component != nullptr)
            blocksScanned += uint64_t(component->width_in_blocks) * component->height_in_blocks;
    }
}

void JpegDecompressor::initSource(j_decompress_ptr) {}

// The whole file was in the buffer from the start, so this runs only past its end (a truncated
// file): hand over an end-of-image marker, as the library's own sources do, so the image ends.
boolean JpegDecompressor::fillInputBuffer(j_decompress_ptr decompressor) {
    static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
    WARNMS(decompressor, JWRN_JPEG_EOF);
    decompressor->src->next_input_byte = kEndOfImage;
    decompressor->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

// Never moves past the end of the data; the next read then ends the image.
void JpegDecompressor::skipInputData(j_decompress_ptr decompressor, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* input = decompressor->src;
    const size_t step = std::min(static_cast<size_t>(count), input->bytes_in_buffer);
    input->next_input_byte += step;
    input->bytes_in_buffer -= step;
}

void JpegDecompressor::termSource(j_decompress_ptr) {}
