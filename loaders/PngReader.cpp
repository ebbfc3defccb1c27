#include "loaders/internal/PngReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "base/ImageLimits.h"

namespace {

// Row buffers (at most 65535 pixels of 8 bytes, twice), zlib's state and window, small chunks.
constexpr size_t kWorkingMemory = size_t(2) << 20;

// A chunk cannot be longer than the file; libpng's own default stays the floor so that small
// files keep their text and profiles.
size_t chunkLimitFor(size_t fileBytes) {
    return size_t(std::min<uint64_t>(kMaxImageBytes, std::max<uint64_t>(PNG_USER_CHUNK_MALLOC_MAX, fileBytes)));
}

} // namespace

PngReader::PngReader(const uint8_t* bytes, size_t byteCount, std::string* capturedLines)
    : input{{}, 0, 0, false}, chunkLimit(chunkLimitFor(byteCount)), allocationLimit{chunkLimit + kWorkingMemory, false} {
    input.pieces.add(bytes, byteCount);
    messages.capturedLines = capturedLines;
    create(capturedLines == nullptr);
}

PngReader::PngReader(const PngInputPieces& pieces, size_t limitFileBytes)
    : input{pieces, 0, 0, false}, chunkLimit(chunkLimitFor(limitFileBytes)),
      allocationLimit{chunkLimit + kWorkingMemory, false} {
    create(false);
}

void PngReader::create(bool printed) {
    // A loud reader has no error functions of its own: libpng's defaults print the message and
    // jump back here.
    png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, printed ? nullptr : &messages, printed ? nullptr : onError,
                                   printed ? nullptr : onWarning, &allocationLimit, allocate, release);
    if (png == nullptr) return;
    info = png_create_info_struct(png);
    endInfo = png_create_info_struct(png);
}

PngReader::~PngReader() { png_destroy_read_struct(&png, &info, &endInfo); }

bool PngReader::readInfo() {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_read_fn(png, &input, readBytes);
    png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
    png_set_chunk_malloc_max(png, chunkLimit);
    png_read_info(png, info);
    return true;
}

bool PngReader::requestByteSamples() {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    if (bitDepth < 8) {
        png_set_packing(png);
        if (colorType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    }
    if (bitDepth == 16) png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool PngReader::readImage(uint8_t** rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_image(png, rows);
    return true;
}

bool PngReader::readRow(uint8_t* row) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool PngReader::readEnd() {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_end(png, endInfo);
    return true;
}

ImageRefusal PngReader::refusal() const {
    if (input.exhausted) return ImageRefusal::truncatedData;
    if (allocationLimit.refused) return ImageRefusal::decodingLimit;
    return ImageRefusal::corruptData;
}

// Copies exactly what libpng asks for; a file cut short is a libpng error.
void PngReader::readBytes(png_structp png, png_bytep destination, size_t length) {
    InputRecord* input = static_cast<InputRecord*>(png_get_io_ptr(png));
    while (length > 0) {
        if (input->piece == input->pieces.count) {
            input->exhausted = true;
            png_error(png, "Read error");
        }
        const size_t available = input->pieces.size[input->piece] - input->offset;
        const size_t taken = std::min(available, length);
        if (taken > 0) std::memcpy(destination, input->pieces.data[input->piece] + input->offset, taken);
        destination += taken;
        length -= taken;
        input->offset += taken;
        if (input->offset == input->pieces.size[input->piece]) {
            ++input->piece;
            input->offset = 0;
        }
    }
}

// The handlers of the quiet and the capturing reader. Both note that libpng said something; the
// capturing one keeps the lines libpng's defaults print. An error jumps back as the default does;
// so does a warning to a quiet reader, for which it ends the step.
void PngReader::onError(png_structp png, png_const_charp message) {
    MessageRecord* record = static_cast<MessageRecord*>(png_get_error_ptr(png));
    record->said = true;
    if (record->capturedLines != nullptr)
        record->capturedLines->append("libpng error: ").append(message != nullptr ? message : "undefined").append("\n");
    png_longjmp(png, 1);
}

void PngReader::onWarning(png_structp png, png_const_charp message) {
    MessageRecord* record = static_cast<MessageRecord*>(png_get_error_ptr(png));
    record->said = true;
    if (record->capturedLines == nullptr) png_longjmp(png, 1);
    record->capturedLines->append("libpng warning: ").append(message != nullptr ? message : "").append("\n");
}

png_voidp PngReader::allocate(png_structp png, png_alloc_size_t size) {
    AllocationLimit* limit = static_cast<AllocationLimit*>(png_get_mem_ptr(png));
    if (size > limit->bytes) {
        limit->refused = true;
        return nullptr; // libpng reports the shortage itself
    }
    return std::malloc(size);
}

void PngReader::release(png_structp, png_voidp block) { std::free(block); }
