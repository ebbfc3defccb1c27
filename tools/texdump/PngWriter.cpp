/*
 * Collects pointers to the rows in picture order and hands them to writePngFile; the pixels are
 * not copied here.
 */
#include "tools/texdump/PngWriter.h"

#include <vector>

#include "loaders/PngWriter.h"
#include "tools/texdump/OutputFile.h"
#include "tools/texdump/PictureRows.h"

bool writePng(const char* path, const PictureRows& rows, int32_t width, int32_t height) {
    // Tested before the file is opened, so a refused image leaves an existing file alone.
    if (!rows.writable()) return false;
    std::vector<const uint8_t*> topDownRows(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) topDownRows[static_cast<size_t>(y)] = rows.row(y);
    const int components = static_cast<int>(rows.rowBytes() / static_cast<size_t>(width));
    OutputFile file(path);
    if (file.get() == nullptr) return false;
    // close() runs only after a successful write; otherwise the OutputFile destructor removes the
    // file.
    return writePngFile(file.get(), width, height, components, topDownRows.data()) && file.close();
}
