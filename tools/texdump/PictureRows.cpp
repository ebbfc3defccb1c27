/*
 * Gives access to an image's rows from the top down without copying them, so the image must
 * outlive this object and the pointers it returns. row() does no range check and needs writable()
 * to be true.
 */
#include "tools/texdump/PictureRows.h"

#include "texture/Texture.h"

PictureRows::PictureRows(const Texture& image, RowOrder order) : image_(image), order_(order) {
    const int32_t components = image.getNumComponents();
    writable_ = !image.isCompressed() && image.getData() != nullptr && image.getWidth() > 0 &&
                image.getHeight() > 0 && (components == 1 || components == 3 || components == 4);
    // The image holds width * height * components bytes: the constructor's own size.
    if (writable_) rowBytes_ = static_cast<size_t>(image.getWidth()) * components;
}

const uint8_t* PictureRows::row(int32_t y) const {
    // With height 4 stored bottom first, picture row 0 is stored row 3.
    const int32_t stored = order_ == RowOrder::TopFirst ? y : image_.getHeight() - 1 - y;
    return image_.getData() + static_cast<size_t>(stored) * rowBytes_;
}
