#pragma once
// JPEG and PNG benchmark inputs: 4096 x 4096 photo-like pictures (gradients with noise)
// encoded with the libraries, each made once on first use.

#include <cstdint>
#include <vector>

#include "tests/loaders/JpegTestCodec.h"
#include "tests/loaders/PngTestCodec.h"
#include "tests/loaders/TestPictures.h"

namespace benchsupport {

constexpr uint32_t kCodecSize = 4096;

inline std::vector<uint16_t> widenSamples(const std::vector<uint8_t>& samples) {
    return std::vector<uint16_t>(samples.begin(), samples.end());
}

inline const std::vector<uint8_t>& codecRgbPicture() {
    static const std::vector<uint8_t> rgb = loadertest::pictureSamples(kCodecSize, kCodecSize, 3, 7);
    return rgb;
}

inline const std::vector<uint8_t>& jpegColourFile() {
    static const std::vector<uint8_t> file =
        jpegtest::encode(codecRgbPicture().data(), kCodecSize, kCodecSize, 3, {90, false, false});
    return file;
}

inline const std::vector<uint8_t>& jpegGreyFile() {
    static const std::vector<uint8_t> file = [] {
        const std::vector<uint8_t> grey = loadertest::pictureSamples(kCodecSize, kCodecSize, 1, 8);
        return jpegtest::encode(grey.data(), kCodecSize, kCodecSize, 1, {90, false, false});
    }();
    return file;
}

inline const std::vector<uint8_t>& pngRgbFile() {
    static const std::vector<uint8_t> file =
        pngtest::encode({PNG_COLOR_TYPE_RGB, 8, false}, kCodecSize, kCodecSize, widenSamples(codecRgbPicture()));
    return file;
}

inline const std::vector<uint8_t>& pngRgbaFile() {
    static const std::vector<uint8_t> file = [] {
        const std::vector<uint8_t> rgba = loadertest::pictureSamples(kCodecSize, kCodecSize, 4, 9);
        return pngtest::encode({PNG_COLOR_TYPE_RGB_ALPHA, 8, false}, kCodecSize, kCodecSize, widenSamples(rgba));
    }();
    return file;
}

// A 6 x 7 x 6 colour cube, indexed from the RGB picture.
inline const std::vector<uint8_t>& pngPaletteFile() {
    static const std::vector<uint8_t> file = [] {
        const std::vector<uint8_t>& rgb = codecRgbPicture();
        pngtest::Extras extras;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 7; ++g)
                for (int b = 0; b < 6; ++b)
                    extras.palette.push_back({uint8_t(r * 51), uint8_t(g * 42), uint8_t(b * 51)});
        std::vector<uint16_t> indices(size_t(kCodecSize) * kCodecSize);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint16_t((rgb[3 * i] * 6 / 256) * 42 + (rgb[3 * i + 1] * 7 / 256) * 6 + rgb[3 * i + 2] * 6 / 256);
        return pngtest::encode({PNG_COLOR_TYPE_PALETTE, 8, false}, kCodecSize, kCodecSize, indices, extras);
    }();
    return file;
}

} // namespace benchsupport
