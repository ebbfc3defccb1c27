#pragma once
// The back buffer of the current window as an 8-bit RGB picture file: PNG, JPEG or BMP, chosen
// by the file's extension.

#include <string>

namespace lab {

enum class PictureFormat { unknown, png, jpeg, bmp };

// By the extension, case aside: .png, .jpg or .jpeg, .bmp; unknown for any other.
PictureFormat pictureFormatOf(const std::string& path);

// Reads width x height pixels from the back buffer (before the swap) and writes them in the
// format of the path's extension (JPEG at quality 95); false when the format is unknown or the
// file cannot be written. Restores the read buffer and pack alignment.
bool writeBackBufferPicture(const std::string& path, int width, int height);

} // namespace lab
