/*
 * Builds the whole file in memory, a text header followed by the rows copied in picture order, and
 * writes it in one call. The dimensions passed in must be those of the image behind rows.
 */
#include "tools/texdump/PamWriter.h"

#include <cstring>
#include <string>

#include "tools/texdump/OutputFile.h"
#include "tools/texdump/PictureRows.h"

namespace {

const char* tupleType(size_t components) {
    switch (components) {
    case 1: return "GRAYSCALE";
    case 3: return "RGB";
    case 4: return "RGB_ALPHA";
    default: return nullptr;
    }
}

} // namespace

std::vector<uint8_t> encodePam(const PictureRows& rows, int32_t width, int32_t height) {
    // Guarantees a width above 0 for the division and a component count for which tupleType is not
    // null.
    if (!rows.writable()) return {};
    // A row of 12 bytes at width 4 gives 3 components, RGB.
    const size_t components = rows.rowBytes() / static_cast<size_t>(width);
    const std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " +
                               std::to_string(height) + "\nDEPTH " +
                               std::to_string(components) + "\nMAXVAL 255\nTUPLTYPE " +
                               tupleType(components) + "\nENDHDR\n";
    std::vector<uint8_t> file(header.begin(), header.end());
    file.resize(header.size() + rows.rowBytes() * height);
    uint8_t* out = file.data() + header.size();
    for (int32_t y = 0; y < height; ++y, out += rows.rowBytes()) {
        std::memcpy(out, rows.row(y), rows.rowBytes());
    }
    return file;
}

bool writePam(const char* path, const PictureRows& rows, int32_t width, int32_t height) {
    const std::vector<uint8_t> bytes = encodePam(rows, width, height);
    // Checked before OutputFile opens the path, which would truncate an existing file.
    if (bytes.empty()) return false;
    OutputFile file(path);
    return file.write(bytes.data(), bytes.size()) && file.close();
}
