// texgen: writes the demo's two surface images, made from procedural noise, into a folder:
// oak.bmp (256 x 256, 24-bit BMP) and Oxidated.jpg (512 x 512, baseline JPEG).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loaders/BmpWriter.h"
#include "tools/texgen/JpegWriter.h"
#include "tools/texgen/RustTexture.h"
#include "tools/texgen/WoodTexture.h"

namespace {

constexpr int kOakSize = 256;
constexpr int kOxidatedSize = 512;
constexpr int kJpegQuality = 85;

// BMP rows run from the bottom of the picture up.
bool writeBottomUpBmp(const std::string& path, const RgbImage& image) {
    const size_t rowBytes = static_cast<size_t>(image.width) * 3;
    std::vector<uint8_t> rows(image.pixels.size());
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&rows[static_cast<size_t>(image.height - 1 - y) * rowBytes], image.at(0, y), rowBytes);
    }
    return writeBmp(path.c_str(), image.width, image.height, rows.data());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: texgen FOLDER\n"
                     "Writes FOLDER/oak.bmp and FOLDER/Oxidated.jpg.\n");
        return argc == 2 ? 0 : 2;
    }
    const std::string folder = argv[1];
    const std::string oak = folder + "/oak.bmp";
    const std::string oxidated = folder + "/Oxidated.jpg";
    if (!writeBottomUpBmp(oak, makeOakImage(kOakSize))) {
        std::fprintf(stderr, "texgen: cannot write %s\n", oak.c_str());
        return 1;
    }
    if (!writeJpeg(oxidated, makeOxidatedImage(kOxidatedSize), kJpegQuality)) {
        std::fprintf(stderr, "texgen: cannot write %s\n", oxidated.c_str());
        return 1;
    }
    return 0;
}
