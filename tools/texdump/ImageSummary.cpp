/*
 * Turns an image into the text that reports it, as a plain line or as a JSON object. Both forms
 * take their byte count from storedByteCount, so they agree on it, and a -1 from there is printed
 * as it stands. The JSON form gets its quoting and escaping from JsonText and builds the rest by
 * concatenation.
 */
#include "tools/texdump/ImageSummary.h"

#include <algorithm>
#include <cstdio>

#include "texture/Texture.h"
#include "tools/texdump/JsonText.h"

int64_t storedByteCount(const Texture& image) {
    if (!image.isCompressed()) {
        // The cast comes first so that the whole product is 64-bit: 32768 x 32768 x 4 is
        // 4294967296, more than an int32_t holds.
        return int64_t(image.getWidth()) * image.getHeight() * image.getNumComponents();
    }
    int64_t total = 0;
    int32_t width = image.getWidth();
    int32_t height = image.getHeight();
    // A compressed image that reports 0 levels still counts its base level. Sides halve but stop
    // at 1, so 16x4 goes on as 8x2, 4x1, 2x1.
    for (int32_t level = 0; level < std::max(1, image.getNumLevels()); ++level) {
        const int32_t size = compressedLevelSize(image.getFormat(), width, height);
        if (size < 0) return -1;
        total += size;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    return total;
}

std::string describeImage(const std::string& path, const Texture& image) {
    // The path is joined on afterwards, so its length cannot truncate the facts in this buffer.
    char details[256];
    std::snprintf(details, sizeof details,
                  ": %dx%d, %d components, format 0x%04X, %d levels, %s, %lld bytes",
                  image.getWidth(), image.getHeight(), image.getNumComponents(),
                  static_cast<unsigned>(image.getFormat()), image.getNumLevels(),
                  image.isCompressed() ? "compressed" : "uncompressed",
                  static_cast<long long>(storedByteCount(image)));
    return path + details;
}

std::string glFormatName(uint32_t format) {
    switch (format) {
    case 0x1906: return "GL_ALPHA";
    case 0x1907: return "GL_RGB";
    case 0x1908: return "GL_RGBA";
    case 0x1909: return "GL_LUMINANCE";
    case 0x190A: return "GL_LUMINANCE_ALPHA";
    case 0x83F0: return "GL_COMPRESSED_RGB_S3TC_DXT1_EXT";
    case 0x83F1: return "GL_COMPRESSED_RGBA_S3TC_DXT1_EXT";
    case 0x83F2: return "GL_COMPRESSED_RGBA_S3TC_DXT3_EXT";
    case 0x83F3: return "GL_COMPRESSED_RGBA_S3TC_DXT5_EXT";
    default: break;
    }
    // At most "0x", eight digits and the terminator, 11 bytes; short values are padded, so 1 gives
    // 0x0001.
    char value[16];
    std::snprintf(value, sizeof value, "0x%04X", static_cast<unsigned>(format));
    return value;
}

std::string describeImageJson(const std::string& path, const Texture& image) {
    return "{" + jsonNameMember("path", path) + ",\"width\":" + std::to_string(image.getWidth()) +
           ",\"height\":" + std::to_string(image.getHeight()) +
           ",\"components\":" + std::to_string(image.getNumComponents()) +
           ",\"format\":" + jsonString(glFormatName(image.getFormat())) +
           ",\"format_value\":" + std::to_string(image.getFormat()) +
           ",\"levels\":" + std::to_string(image.getNumLevels()) +
           ",\"compressed\":" + (image.isCompressed() ? "true" : "false") +
           ",\"bytes\":" + std::to_string(storedByteCount(image)) + "}";
}
