#pragma once
// The rows of an uncompressed image in picture order, top row first, whatever order the loader
// stored them in.

#include <cstddef>
#include <cstdint>

class Texture;

// Image row 0 is the bottom of the picture for the BMP, TGA, JPEG and PNG loaders (as GL
// takes it) and the top for DDS, whose files store their rows top first.
enum class RowOrder { BottomFirst, TopFirst };

class PictureRows {
public:
    PictureRows(const Texture& image, RowOrder order);
    // False for a compressed image, one without pixels, or a component count other than 1,
    // 3 or 4.
    bool writable() const { return writable_; }
    size_t rowBytes() const { return rowBytes_; }
    // Picture row y (0 is the top), rowBytes() bytes.
    const uint8_t* row(int32_t y) const;

private:
    const Texture& image_;
    RowOrder order_;
    size_t rowBytes_ = 0;
    bool writable_ = false;
};
