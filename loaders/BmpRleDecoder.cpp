#include "loaders/internal/BmpRleDecoder.h"

#include <algorithm>

#include "texture/Texture.h"

namespace {

constexpr uint8_t kEscape = 0;
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

// The pen of a run-length stream: column and row, both kept within [0, size] so that long
// streams of runs or deltas cannot overflow them; pixels outside the image are not stored.
class RlePen {
public:
    explicit RlePen(Texture& image)
        : pixels_(image.getData()), width_(image.getWidth()), height_(image.getHeight()) {
        selectRow();
    }

    // Emits count pixels; the i-th is table[indexOf(i)].
    template <typename IndexOf> void emit(int count, const ColourTable& table, IndexOf indexOf) {
        if (row_ != nullptr) {
            const int stored = std::min(count, width_ - x_);
            uint8_t* destination = row_ + static_cast<size_t>(x_) * 3;
            for (int i = 0; i < stored; ++i, destination += 3)
                storePixel<3>(destination, table[indexOf(i)]);
        }
        advance(count);
    }

    void endOfLine() {
        x_ = 0;
        moveUp(1);
    }
    void delta(int dx, int dy) {
        if (dy > 0) moveUp(dy);
        advance(dx);
    }

private:
    void advance(int count) { x_ = std::min(x_ + count, width_); }
    void moveUp(int rows) {
        y_ = std::min(y_ + rows, height_);
        selectRow();
    }
    void selectRow() {
        row_ = y_ < height_ ? pixels_ + static_cast<size_t>(y_) * width_ * 3 : nullptr;
    }

    uint8_t* pixels_;
    int width_;
    int height_;
    int x_ = 0;
    int y_ = 0;
    uint8_t* row_ = nullptr;
};

// Bytes of an absolute run of count pixels, its padding to a 16-bit boundary included.
size_t absoluteRunBytes(int count, int bitsPerIndex) {
    const size_t dataBytes = bitsPerIndex == 8 ? size_t(count) : size_t(count + 1) / 2;
    return dataBytes + (dataBytes & 1);
}

} // namespace

bool decodeBmpRle(const uint8_t* stream, size_t size, int bitsPerIndex, const ColourTable& table,
                  Texture& image) {
    RlePen pen(image);
    const uint8_t* end = stream + size;
    const uint8_t* p = stream;
    const bool rle4 = bitsPerIndex == 4;
    while (end - p >= 2) {
        const int count = p[0];
        const int value = p[1];
        p += 2;
        if (count != kEscape) {
            if (rle4) {
                const int high = value >> 4, low = value & 0x0F;
                pen.emit(count, table, [=](int i) { return (i & 1) ? low : high; });
            } else {
                pen.emit(count, table, [=](int) { return value; });
            }
            continue;
        }
        switch (value) {
        case kEndOfLine:
            pen.endOfLine();
            break;
        case kEndOfBitmap:
            // The row in progress keeps its pixels: encoders commonly end the last row this way.
            return true;
        case kDelta:
            if (end - p < 2) return false;
            pen.delta(p[0], p[1]);
            p += 2;
            break;
        default: {
            const size_t runBytes = absoluteRunBytes(value, bitsPerIndex);
            if (size_t(end - p) < runBytes) return false;
            const uint8_t* run = p;
            if (rle4)
                pen.emit(value, table, [=](int i) { return (i & 1) ? run[i >> 1] & 0x0F : run[i >> 1] >> 4; });
            else
                pen.emit(value, table, [=](int i) { return run[i]; });
            p += runBytes;
            break;
        }
        }
    }
    return false;
}
