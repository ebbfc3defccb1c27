#pragma once
// The back buffer of the current window as an 8-bit RGB PNG file, top row first.

#include <string>

namespace lab {

// Reads width x height pixels from the back buffer (before the swap) and writes them; false
// when the file cannot be written. Restores the read buffer and pack alignment.
bool writeBackBufferPng(const std::string& path, int width, int height);

} // namespace lab
