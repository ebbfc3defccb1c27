// Writes the PNG benchmark's 4096 x 4096 pictures as PAM files into a folder, for whole-load
// timings of files other encoders make from them (`convert photo-rgb.pam photo-rgb.png`, ...):
// photo-rgb, photo-rgba, screenshot (the flat picture), photo-rgb16 (16-bit samples), bilevel
// (the flat picture's dark pixels, for a 1-bit file) and grey-alpha. Exit status 0 when written.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/CodecImages.h"

namespace {

// Samples of up to 8 bits take a byte each, wider ones two, high byte first.
bool writePam(const std::string& path, const char* tupleType, int depth, uint32_t maxValue,
              const std::vector<uint16_t>& samples) {
    std::vector<uint8_t> bytes;
    bytes.reserve(samples.size() * (maxValue > 255 ? 2 : 1));
    for (uint16_t sample : samples) {
        if (maxValue > 255) bytes.push_back(uint8_t(sample >> 8));
        bytes.push_back(uint8_t(sample));
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const uint32_t size = benchsupport::kCodecSize;
    std::fprintf(file, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH %d\nMAXVAL %u\nTUPLTYPE %s\nENDHDR\n", size, size, depth,
                 maxValue, tupleType);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using namespace benchsupport;
    const std::string folder = argv[1];
    const bool written =
        writePam(folder + "/photo-rgb.pam", "RGB", 3, 255, widenSamples(photoPicture(kCodecSize, kCodecSize, 3, 5))) &&
        writePam(folder + "/photo-rgba.pam", "RGB_ALPHA", 4, 255, widenSamples(photoPicture(kCodecSize, kCodecSize, 4, 6))) &&
        writePam(folder + "/screenshot.pam", "RGB", 3, 255, widenSamples(flatPicture(kCodecSize, kCodecSize))) &&
        writePam(folder + "/photo-rgb16.pam", "RGB", 3, 65535, photoRgb16Samples()) &&
        writePam(folder + "/bilevel.pam", "BLACKANDWHITE", 1, 1, bilevelSamples()) &&
        writePam(folder + "/grey-alpha.pam", "GRAYSCALE_ALPHA", 2, 255, greyAlphaSamples());
    return written ? 0 : 1;
}
