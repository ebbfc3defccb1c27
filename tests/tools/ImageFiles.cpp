/*
 * Builds image files in memory, as byte strings that tests can write to disk or feed to a loader.
 * The pixel functions take tightly packed rows, top row first, in R, G, B order, and each
 * rearranges rows or channels to suit its format; dxt1 takes only sizes and fills in its own data.
 * pattern() supplies matching input. Nothing is shared between calls, and an empty string from
 * png() means that libpng refused the image.
 */
#include "ImageFiles.h"

#include <algorithm>
#include <cstring>

#include <png.h>

#include "loaders/BmpWriter.h"
#include "loaders/JpegWriter.h"
#include "support/DdsTestFile.h"

namespace imagefiles {

namespace {

std::vector<uint8_t> flipRows(int width, int height, int components, const std::vector<uint8_t>& rows) {
    const size_t rowBytes = size_t(width) * components;
    std::vector<uint8_t> flipped(rows.size());
    for (int y = 0; y < height; ++y) {
        // Row y lands in row height - 1 - y: with three rows, 0 goes to 2, 1 stays and 2 goes to
        // 0.
        std::memcpy(&flipped[size_t(height - 1 - y) * rowBytes], &rows[size_t(y) * rowBytes], rowBytes);
    }
    return flipped;
}

} // namespace

std::vector<uint8_t> pattern(int width, int height, int components, unsigned seed) {
    std::vector<uint8_t> bytes(size_t(width) * height * components);
    // Values run from 2 to 252 and repeat only after 251 bytes, so shifted or swapped pixels show
    // up. With seed 0, byte 1 is 39 and byte 7 is 259 % 251 + 2 = 10.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 37 + seed * 11) % 251 + 2);
    return bytes;
}

std::string bmp(int width, int height, const std::vector<uint8_t>& rgbTopDown) {
    const std::vector<uint8_t> bottomUp = flipRows(width, height, 3, rgbTopDown);
    const std::vector<uint8_t> file = encodeBmp(width, height, bottomUp.data());
    return std::string(file.begin(), file.end());
}

std::string png(int width, int height, int components, const std::vector<uint8_t>& topDown) {
    png_image image;
    // libpng's simplified API requires the structure to be zeroed before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    // Counts other than 1 and 3 are read as four bytes a pixel.
    image.format = components == 1 ? PNG_FORMAT_GRAY : components == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer this call only reports the size needed; the second one writes. The row
    // stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, topDown.data(), 0, nullptr)) return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, &bytes[0], &size, 0, topDown.data(), 0, nullptr)) return {};
    bytes.resize(size);
    return bytes;
}

std::string jpeg(int width, int height, const std::vector<uint8_t>& rgbTopDown) {
    JpegEncoding encoding;
    // JPEG is lossy even at this quality, so decoded pixels should be compared with a tolerance.
    encoding.quality = 95;
    const std::vector<uint8_t> file = encodeJpeg(width, height, 3, rgbTopDown.data(), encoding);
    return std::string(file.begin(), file.end());
}

std::string tga(int width, int height, int components, const std::vector<uint8_t>& topDown) {
    std::string file(18, '\0');
    file[2] = 2;
    // Low byte first: a width of 300 is stored as 0x2C, 0x01.
    file[12] = char(width & 0xFF);
    file[13] = char(width >> 8);
    file[14] = char(height & 0xFF);
    file[15] = char(height >> 8);
    file[16] = char(components * 8);
    // This bit puts the origin at the top left, so the rows need no flipping.
    file[17] = 0x20;
    // Reads three bytes a pixel at least, so components must be 3 or 4.
    for (size_t i = 0; i < topDown.size(); i += components) {
        file += char(topDown[i + 2]); // blue, green, red, alpha
        file += char(topDown[i + 1]);
        file += char(topDown[i]);
        if (components == 4) file += char(topDown[i + 3]);
    }
    return file;
}

std::string rgbDds(int width, int height, const std::vector<uint8_t>& rgbTopDown) {
    ddstest::Header header = ddstest::uncompressedHeader(uint32_t(width), uint32_t(height), 24,
                                                         ddstest::kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0);
    header.flags |= ddstest::kFlagPitch;
    header.pitch = uint32_t(width) * 3;
    std::vector<uint8_t> data(rgbTopDown.size());
    // The red mask 0xFF0000 covers the third byte of a little-endian pixel, so blue is stored
    // first.
    for (size_t i = 0; i + 2 < data.size(); i += 3) {
        data[i] = rgbTopDown[i + 2];
        data[i + 1] = rgbTopDown[i + 1];
        data[i + 2] = rgbTopDown[i];
    }
    const std::vector<uint8_t> bytes = ddstest::ddsBytes(header, data);
    return std::string(bytes.begin(), bytes.end());
}

std::string dxt1(int width, int height, int levels) {
    uint32_t total = 0;
    for (int level = 0, w = width, h = height; level < levels; ++level) {
        // Each started 4 x 4 block takes 8 bytes. An 8 x 8 image with four levels needs 32 + 8 + 8
        // + 8 = 56, while the header gets only the top level's 32.
        total += uint32_t((w + 3) / 4) * uint32_t((h + 3) / 4) * 8;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    const uint32_t top = uint32_t((width + 3) / 4) * uint32_t((height + 3) / 4) * 8;
    const std::vector<uint8_t> bytes = ddstest::ddsBytes(
        ddstest::compressedHeader(ddstest::kDxt1, width, height, top, levels),
        ddstest::patternBytes(total));
    return std::string(bytes.begin(), bytes.end());
}

} // namespace imagefiles
