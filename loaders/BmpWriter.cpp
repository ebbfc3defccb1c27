/*
 * Builds a whole bitmap in memory, headers first and then padded rows, and hands it to the file
 * system only when complete. An empty vector is the failure signal between the two steps, so a
 * refused size never creates or truncates a file.
 */
#include "loaders/BmpWriter.h"

#include "base/FileDescriptor.h"
#include "base/ImageLimits.h"

namespace {

constexpr uint32_t kHeadersSize = 14 + 40;
constexpr int32_t kPixelsPerMetre = 2835; // 72 dots per inch

void put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    put16(out, at, value & 0xFFFF);
    put16(out, at + 2, value >> 16);
}

} // namespace

std::vector<uint8_t> encodeBmp(int32_t width, int32_t height, const uint8_t* rgbRows) {
    size_t pixelBytes = 0;
    if (rgbRows == nullptr || !imageByteCount(width, height, 3, 1, pixelBytes)) return {};
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets a stride of
    // 16.
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    const uint64_t fileSize = kHeadersSize + uint64_t(stride) * height;
    if (fileSize > UINT32_MAX) return {};

    // The zero fill supplies the row padding and the header fields not set below.
    std::vector<uint8_t> out(static_cast<size_t>(fileSize), 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, uint32_t(fileSize));
    put32(out, 10, kHeadersSize);
    put32(out, 14, 40);
    put32(out, 18, uint32_t(width));
    // A positive height marks the rows as bottom-up, so row 0 is stored first without flipping.
    put32(out, 22, uint32_t(height));
    put16(out, 26, 1);  // planes
    put16(out, 28, 24); // bits per pixel
    put32(out, 30, 0);  // no compression
    put32(out, 34, uint32_t(stride * height));
    put32(out, 38, kPixelsPerMetre);
    put32(out, 42, kPixelsPerMetre);

    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = rgbRows + size_t(y) * width * 3;
        uint8_t* destination = out.data() + kHeadersSize + size_t(y) * stride;
        for (int32_t x = 0; x < width; ++x, source += 3, destination += 3) {
            destination[0] = source[2];
            destination[1] = source[1];
            destination[2] = source[0];
        }
    }
    return out;
}

bool writeBmp(const char* path, int32_t width, int32_t height, const uint8_t* rgbRows) {
    const std::vector<uint8_t> bytes = encodeBmp(width, height, rgbRows);
    return !bytes.empty() && writeNewFile(path, bytes.data(), bytes.size());
}
