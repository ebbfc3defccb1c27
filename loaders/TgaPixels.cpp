/*
 * Turns stored TGA pixels, raw or run-length packed, into image rows of 3 or 4 bytes per pixel.
 * Both decoders get row addresses from RowTarget, which handles the vertical origin, and pass
 * stored pixels to decodePixels; runs are converted once by sourcePixel and repeated by
 * fillPixels. The caller supplies a format whose sizes and table match the data.
 */
#include "loaders/internal/TgaPixels.h"

#include <algorithm>

#include "loaders/internal/PixelRows.h"
#include "texture/Texture.h"

namespace {

constexpr uint8_t kRunPacket = 0x80;
constexpr uint8_t kPacketCountMask = 0x7F;

// Scales 0-31 to 0-255 with truncation: 31 gives 255 and 16 gives 131.
int widenFiveBits(int channel) { return channel * 255 / 31; }

// Writes 3 bytes per pixel, so 2-byte formats must have 3 components, as TgaLoader sets them.
void convert16Row(const uint8_t* __restrict source, int count, uint8_t* __restrict destination) {
    for (int x = 0; x < count; ++x, source += 2, destination += 3)
        storePixel<3>(destination, convertTga16(static_cast<uint16_t>(source[0] | (source[1] << 8))));
}

// count stored pixels into the image layout.
void decodePixels(const uint8_t* source, int count, const TgaPixelFormat& format, uint8_t* destination) {
    switch (format.bytesPerPixel) {
    case 1:
        // One-byte pixels are looked up whether they are palette indices or grey, since TgaLoader
        // fills the table with a ramp for grey. Four components occur here for colour maps with
        // 32-bit entries.
        if (format.components == 4) lookupRow<4>(source, count, format.table, destination);
        else lookupRow<3>(source, count, format.table, destination);
        break;
    case 2: convert16Row(source, count, destination); break;
    case 3: convertBgrRow(source, count, destination); break;
    case 4: convertBgraRow(source, count, destination); break;
    default: break;
    }
}

// Must agree with decodePixels for each pixel size, or a colour would differ between run and
// stored packets. The caller checks that bytesPerPixel bytes are left.
uint32_t sourcePixel(const uint8_t* source, const TgaPixelFormat& format) {
    switch (format.bytesPerPixel) {
    case 1: return format.table[source[0]];
    case 2: return convertTga16(static_cast<uint16_t>(source[0] | (source[1] << 8)));
    case 3: return packPixel(source[2], source[1], source[0], 255);
    default: return packPixel(source[2], source[1], source[0], source[3]);
    }
}

void fillPixels(uint8_t* destination, int count, uint32_t pixel, int components) {
    if (components == 4)
        for (int x = 0; x < count; ++x, destination += 4) storePixel<4>(destination, pixel);
    else
        for (int x = 0; x < count; ++x, destination += 3) storePixel<3>(destination, pixel);
}

// The image row of stored row r.
class RowTarget {
public:
    RowTarget(const TgaPixelFormat& format, Texture& image)
        : format_(format), pixels_(image.getData()), width_(image.getWidth()),
          height_(image.getHeight()), rowBytes_(size_t(width_) * format.components) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // Image row 0 is the bottom one. With height 4 and a top origin, stored row 0 goes to image
    // row 3; otherwise the numbers are equal.
    uint8_t* row(int storedRow) const {
        const int imageRow = format_.topOrigin ? height_ - 1 - storedRow : storedRow;
        return pixels_ + size_t(imageRow) * rowBytes_;
    }

private:
    // A reference, so the format must outlive this object.
    const TgaPixelFormat& format_;
    uint8_t* pixels_;
    int width_;
    int height_;
    size_t rowBytes_;
};

} // namespace

// Five bits each of red, green and blue from bit 14 down; bit 15 is ignored and alpha is 255.
// 0x7C00 gives pure red.
uint32_t convertTga16(uint16_t value) {
    return packPixel(widenFiveBits((value >> 10) & 0x1F), widenFiveBits((value >> 5) & 0x1F),
                     widenFiveBits(value & 0x1F), 255);
}

// Takes no size: pixels must hold height x width x bytesPerPixel bytes, which TgaLoader checks
// beforehand.
void decodeTgaRaw(const uint8_t* pixels, const TgaPixelFormat& format, Texture& image) {
    const RowTarget target(format, image);
    const size_t storedRowBytes = size_t(target.width()) * format.bytesPerPixel;
    for (int r = 0; r < target.height(); ++r)
        decodePixels(pixels + size_t(r) * storedRowBytes, target.width(), format, target.row(r));
}

// True once the last row is full; false if the packets end sooner, with the rows decoded so far
// left in the image.
bool decodeTgaRle(const uint8_t* packets, size_t size, const TgaPixelFormat& format, Texture& image) {
    const RowTarget target(format, image);
    const int width = target.width();
    const int bytesPerPixel = format.bytesPerPixel;
    const uint8_t* p = packets;
    const uint8_t* const end = packets + size;
    int storedRow = 0;
    int x = 0;
    uint8_t* row = target.row(0);
    while (p < end) {
        const uint8_t packetHeader = *p++;
        // The count is stored less one: 0x83 repeats one pixel 4 times, 0x03 is followed by 4
        // stored pixels.
        int count = (packetHeader & kPacketCountMask) + 1;
        const bool run = (packetHeader & kRunPacket) != 0;
        uint32_t runPixel = 0;
        if (run) {
            if (end - p < bytesPerPixel) return false;
            runPixel = sourcePixel(p, format);
            p += bytesPerPixel;
        }
        while (count > 0) {
            // Packets may cross row ends, so they are split there: with width 10, x = 8 and count
            // 5, it takes 2 pixels, then 3 in the next row.
            const int take = std::min(count, width - x);
            uint8_t* destination = row + size_t(x) * format.components;
            if (run) {
                fillPixels(destination, take, runPixel, format.components);
            } else {
                // Checked for each part before reading, by comparing with the bytes left, so p
                // never passes end.
                if (size_t(end - p) < size_t(take) * bytesPerPixel) return false;
                decodePixels(p, take, format, destination);
                p += size_t(take) * bytesPerPixel;
            }
            x += take;
            count -= take;
            if (x == width) {
                // The image is complete, even in the middle of a packet: the rest is ignored.
                if (++storedRow == target.height()) return true;
                x = 0;
                row = target.row(storedRow);
            }
        }
    }
    return false;
}
