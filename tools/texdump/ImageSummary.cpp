#include "tools/texdump/ImageSummary.h"

#include <algorithm>
#include <cstdio>

#include "texture/Texture.h"

int64_t storedByteCount(const Texture& image) {
    if (!image.isCompressed()) {
        return int64_t(image.getWidth()) * image.getHeight() * image.getNumComponents();
    }
    int64_t total = 0;
    int32_t width = image.getWidth();
    int32_t height = image.getHeight();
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
    char details[256];
    std::snprintf(details, sizeof details,
                  ": %dx%d, %d components, format 0x%04X, %d levels, %s, %lld bytes",
                  image.getWidth(), image.getHeight(), image.getNumComponents(),
                  static_cast<unsigned>(image.getFormat()), image.getNumLevels(),
                  image.isCompressed() ? "compressed" : "uncompressed",
                  static_cast<long long>(storedByteCount(image)));
    return path + details;
}
