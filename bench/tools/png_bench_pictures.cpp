// Writes the PNG benchmark's 4096 x 4096 pictures as PAM files into a folder, for whole-load
// timings of files other encoders make from them (`convert photo-rgb.pam photo-rgb.png`, ...):
// photo-rgb, photo-rgba, screenshot (the flat picture), photo-rgb16 (16-bit samples), bilevel
// (the flat picture's dark pixels, for a 1-bit file) and grey-alpha. Exit status 0 when written.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/CodecImages.h"

namespace {

bool writePam(const std::string& path, const char* tupleType, int depth, uint32_t maxValue,
              const std::vector<uint8_t>& samples) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const uint32_t size = benchsupport::kCodecSize;
    std::fprintf(file, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH %d\nMAXVAL %u\nTUPLTYPE %s\nENDHDR\n", size, size, depth,
                 maxValue, tupleType);
    const bool written = std::fwrite(samples.data(), 1, samples.size(), file) == samples.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const uint32_t size = benchsupport::kCodecSize;
    const std::vector<uint8_t> rgb = benchsupport::photoPicture(size, size, 3, 5);
    const std::vector<uint8_t> rgba = benchsupport::photoPicture(size, size, 4, 6);
    const std::vector<uint8_t> flat = benchsupport::flatPicture(size, size);
    std::vector<uint8_t> rgb16(rgb.size() * 2), bilevel(size_t(size) * size), greyAlpha(size_t(size) * size * 2);
    uint32_t state = 99;
    for (size_t i = 0; i < rgb.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t sample = rgb[i] * 257u ^ (state >> 30);
        rgb16[2 * i] = uint8_t(sample >> 8);
        rgb16[2 * i + 1] = uint8_t(sample);
    }
    for (size_t i = 0; i < bilevel.size(); ++i) {
        bilevel[i] = flat[3 * i] + flat[3 * i + 1] > 200 ? 1 : 0;
        greyAlpha[2 * i] = rgba[4 * i];
        greyAlpha[2 * i + 1] = rgba[4 * i + 3];
    }
    const bool written = writePam(folder + "/photo-rgb.pam", "RGB", 3, 255, rgb) &&
                         writePam(folder + "/photo-rgba.pam", "RGB_ALPHA", 4, 255, rgba) &&
                         writePam(folder + "/screenshot.pam", "RGB", 3, 255, flat) &&
                         writePam(folder + "/photo-rgb16.pam", "RGB", 3, 65535, rgb16) &&
                         writePam(folder + "/bilevel.pam", "BLACKANDWHITE", 1, 1, bilevel) &&
                         writePam(folder + "/grey-alpha.pam", "GRAYSCALE_ALPHA", 2, 255, greyAlpha);
    return written ? 0 : 1;
}
