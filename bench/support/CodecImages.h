/*
 * Builds synthetic pictures in memory and turns them into whole JPEG and PNG files for benchmarks
 * to decode. The sample generators return plain vectors, 8-bit ones are widened for the PNG
 * encoder, and the file functions keep the encoded result in a function-local static and hand out
 * a reference to it. The first call therefore pays for drawing and encoding, so make it before
 * timing starts; later calls only return the reference. The random steps start from fixed values,
 * so repeated runs decode the same data.
 */
#pragma once
// JPEG and PNG benchmark inputs: 4096 x 4096 photo-like pictures (gradients with noise)
// encoded with the libraries, each made once on first use.

#include <cstdint>
#include <string>
#include <vector>

#include "support/JpegTestCodec.h"
#include "support/PngTestCodec.h"
#include "support/TestPictures.h"

namespace benchsupport {

constexpr uint32_t kCodecSize = 4096;

// Changes the element type only: a sample of 200 stays 200 and is not scaled to the 16-bit range.
inline std::vector<uint16_t> widenSamples(const std::vector<uint8_t>& samples) {
    return std::vector<uint16_t>(samples.begin(), samples.end());
}

// Stays in memory until the program ends (48 MiB), because the colour JPEG, the RGB PNG and the
// palette PNG are all made from it.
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
    // The lambda lets the raw samples go once they are encoded; only the file is kept.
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

// A screenshot-like picture: a flat desktop, windows of flat colours with borders, title bars
// and rows of glyph-like pixel runs, as PNG holds screen captures and user-interface art.
inline std::vector<uint8_t> flatPicture(uint32_t width, uint32_t height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    // Fills x0 to x1 - 1 and y0 to y1 - 1. The tests against width and height are needed because
    // windows may run over the edge: at width 4096, x1 can reach 3071 + 200 + 1364 = 4635.
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint8_t r, uint8_t g, uint8_t b) {
        for (uint32_t y = y0; y < y1 && y < height; ++y)
            for (uint32_t x = x0; x < x1 && x < width; ++x) {
                uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
    };
    fill(0, 0, width, height, 58, 110, 165);
    uint32_t state = 4242;
    auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        // Gives 0 to bound - 1, so bound must not be 0; with the calls below, width and height
        // must be at least 3. The low eight bits are dropped because they repeat after short
        // periods in a generator modulo 2^32.
        return (state >> 8) % bound;
    };
    for (int window = 0; window < 40; ++window) {
        const uint32_t x0 = next(width * 3 / 4), y0 = next(height * 3 / 4);
        const uint32_t x1 = x0 + 200 + next(width / 3), y1 = y0 + 150 + next(height / 3);
        fill(x0, y0, x1, y1, 90, 90, 90);
        // Inset by one pixel, so the darker fill before it remains as the border. Later windows
        // cover earlier ones.
        fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 240, 240, 240);
        fill(x0 + 1, y0 + 1, x1 - 1, y0 + 24, uint8_t(40 + next(60)), uint8_t(80 + next(60)), 200);
        // Text starts below the title bar, which ends at y0 + 24, and its last row stays clear of
        // the bottom border. Each run is 1 to 5 pixels wide in a cell of 7, so at least two pixels
        // separate neighbours; about one cell in five stays empty, like a space.
        for (uint32_t line = y0 + 36; line + 12 < y1; line += 18)
            for (uint32_t x = x0 + 8; x + 8 < x1; x += 7)
                if (next(5) != 0) fill(x, line + next(3), x + 1 + next(5), line + 9, 20, 20, 20);
    }
    return rgb;
}

inline const std::vector<uint8_t>& pngFlatRgbFile() {
    static const std::vector<uint8_t> file = pngtest::encode(
        {PNG_COLOR_TYPE_RGB, 8, false}, kCodecSize, kCodecSize, widenSamples(flatPicture(kCodecSize, kCodecSize)));
    return file;
}

// A photo-like picture as a camera gives it: smooth shading over soft-edged regions, with two bits
// of sensor noise (the gradients-with-noise pictures above carry five, which no camera does).
// A fourth channel is a soft mask.
inline std::vector<uint8_t> photoPicture(uint32_t width, uint32_t height, int channels, uint32_t seed) {
    std::vector<uint8_t> samples(size_t(width) * height * channels);
    // The multiplier is odd, so different seeds give different starting states.
    uint32_t state = seed * 2654435761u + 7;
    size_t i = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            // A circle in relative coordinates, hence an ellipse when the picture is not square.
            // Inside it red gains 40, green gains 15 and blue loses 10.
            const bool region = (u - 0.4) * (u - 0.4) + (v - 0.55) * (v - 0.55) < 0.08;
            for (int c = 0; c < channels; ++c) {
                state = state * 1664525u + 1013904223u;
                // The top two bits, 0 to 3, become -2 to 1.
                const int noise = int(state >> 30) - 2;
                double value;
                if (c == 3) value = 255.0 * (1.0 - 0.8 * ((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)));
                else value = 60 + 90 * u * (1 + 0.3 * c) + 50 * v + (region ? 40.0 - 25 * c : 0.0);
                // The clamp matters at the centre of the mask: alpha 255 with noise 1 gives 256,
                // which would wrap to 0 in a byte.
                const int sample = int(value) + noise;
                samples[i++] = uint8_t(sample < 0 ? 0 : sample > 255 ? 255 : sample);
            }
        }
    }
    return samples;
}

inline const std::vector<uint8_t>& pngPhotoRgbFile() {
    static const std::vector<uint8_t> file = pngtest::encode(
        {PNG_COLOR_TYPE_RGB, 8, false}, kCodecSize, kCodecSize, widenSamples(photoPicture(kCodecSize, kCodecSize, 3, 5)));
    return file;
}

inline const std::vector<uint8_t>& pngPhotoRgbaFile() {
    static const std::vector<uint8_t> file = pngtest::encode({PNG_COLOR_TYPE_RGB_ALPHA, 8, false}, kCodecSize,
                                                             kCodecSize, widenSamples(photoPicture(kCodecSize, kCodecSize, 4, 6)));
    return file;
}

// Photo-like RGB pictures of a small size, each encoded once.
inline const std::vector<uint8_t>& pngSmallRgbFile(uint32_t size) {
    // The first call encodes both sizes, whichever is asked for. Any size above 64 gets the 256 x
    // 256 file.
    static const std::vector<uint8_t> small64 =
        pngtest::encode({PNG_COLOR_TYPE_RGB, 8, false}, 64, 64, widenSamples(photoPicture(64, 64, 3, 11)));
    static const std::vector<uint8_t> small256 =
        pngtest::encode({PNG_COLOR_TYPE_RGB, 8, false}, 256, 256, widenSamples(photoPicture(256, 256, 3, 12)));
    return size <= 64 ? small64 : small256;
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
        // Indices follow the order in which the palette was filled, blue fastest: red * 42 + green
        // * 6 + blue. For (200, 100, 50) the levels are 4, 2 and 1, giving 181, whose entry is
        // (204, 84, 51). The largest index is 251, so 8 bits suffice.
        std::vector<uint16_t> indices(size_t(kCodecSize) * kCodecSize);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint16_t((rgb[3 * i] * 6 / 256) * 42 + (rgb[3 * i + 1] * 7 / 256) * 6 + rgb[3 * i + 2] * 6 / 256);
        return pngtest::encode({PNG_COLOR_TYPE_PALETTE, 8, false}, kCodecSize, kCodecSize, indices, extras);
    }();
    return file;
}

// The photo-like RGB picture interlaced (Adam7).
inline const std::vector<uint8_t>& pngPhotoRgbInterlacedFile() {
    // Same size and seed as pngPhotoRgbFile, so the two differ in interlacing and not in picture.
    static const std::vector<uint8_t> file = pngtest::encode(
        {PNG_COLOR_TYPE_RGB, 8, true}, kCodecSize, kCodecSize, widenSamples(photoPicture(kCodecSize, kCodecSize, 3, 5)));
    return file;
}

// The photo-like RGB picture in 16-bit samples: each 8-bit sample widened, with two bits of
// noise of its own in the low byte.
inline std::vector<uint16_t> photoRgb16Samples() {
    const std::vector<uint8_t> rgb = photoPicture(kCodecSize, kCodecSize, 3, 5);
    std::vector<uint16_t> samples(rgb.size());
    uint32_t state = 99;
    for (size_t i = 0; i < rgb.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        // Multiplying by 257 repeats the byte in both halves: 200 becomes 0xC8C8, and noise 3
        // makes it 0xC8CB. XOR leaves the high byte alone and cannot overflow, even from 255.
        samples[i] = uint16_t(rgb[i] * 257 ^ (state >> 30));
    }
    return samples;
}

// A 1-bit grey page: the screenshot-like picture's dark pixels as black, like a scanned document.
inline std::vector<uint16_t> bilevelSamples() {
    const std::vector<uint8_t> rgb = flatPicture(kCodecSize, kCodecSize);
    std::vector<uint16_t> bits(size_t(kCodecSize) * kCodecSize);
    // Blue is ignored. The desktop (58 + 110 = 168) and the window borders (180) turn black along
    // with the text; window interiors and the brighter title bars turn white.
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = rgb[3 * i] + rgb[3 * i + 1] > 200 ? 1 : 0;
    return bits;
}

// Photo-like grey with a soft alpha mask.
inline std::vector<uint16_t> greyAlphaSamples() {
    const std::vector<uint8_t> rgba = photoPicture(kCodecSize, kCodecSize, 4, 6);
    std::vector<uint16_t> samples(size_t(kCodecSize) * kCodecSize * 2);
    for (size_t i = 0; i < size_t(kCodecSize) * kCodecSize; ++i) {
        // Grey is the red channel as it stands, not a weighted mix; alpha is the fourth channel.
        samples[2 * i] = rgba[4 * i];
        samples[2 * i + 1] = rgba[4 * i + 3];
    }
    return samples;
}

inline const std::vector<uint8_t>& pngPhotoRgb16File() {
    static const std::vector<uint8_t> file =
        pngtest::encode({PNG_COLOR_TYPE_RGB, 16, false}, kCodecSize, kCodecSize, photoRgb16Samples());
    return file;
}

inline const std::vector<uint8_t>& pngBilevelFile() {
    static const std::vector<uint8_t> file =
        pngtest::encode({PNG_COLOR_TYPE_GRAY, 1, false}, kCodecSize, kCodecSize, bilevelSamples());
    return file;
}

inline const std::vector<uint8_t>& pngGreyAlphaFile() {
    static const std::vector<uint8_t> file =
        pngtest::encode({PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}, kCodecSize, kCodecSize, greyAlphaSamples());
    return file;
}

// The photo-like RGB file with the chunks ImageMagick adds (gAMA, cHRM, bKGD, tIME before the
// image data, tEXt dates after it): the fast path asks libpng about them.
inline std::vector<uint8_t> withEncoderMetadata(const std::vector<uint8_t>& file) {
    auto chunk = [](const char* type, const std::vector<uint8_t>& data) { return pngtest::makeChunk(type, data); };
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    std::vector<uint8_t> chrm;
    // cHRM holds eight big-endian 32-bit numbers in units of 1/100000, so 31270 stands for 0.3127
    // and is stored as 0, 0, 0x7A, 0x26.
    for (uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
        for (int shift = 24; shift >= 0; shift -= 8) chrm.push_back(uint8_t(v >> shift));
    // PNG requires gAMA, cHRM and bKGD ahead of the image data. The six-byte bKGD, three 16-bit
    // samples, is the form for RGB files; a palette or grey file needs another length.
    const std::vector<std::vector<uint8_t>> before = {chunk("gAMA", {0, 0, 0xB1, 0x8F}), chunk("cHRM", chrm),
                                                      chunk("bKGD", {0, 255, 0, 255, 0, 255}),
                                                      chunk("tIME", {7, 0xE6, 12, 22, 9, 30, 0})};
    // A zero byte parts keyword from text in tEXt. It is appended as a character because a string
    // built from one literal would end at that zero.
    const std::vector<std::vector<uint8_t>> after = {
        chunk("tEXt", text(std::string("date:create") + '\0' + "2026-12-22T09:30:00+00:00")),
        chunk("tEXt", text(std::string("date:modify") + '\0' + "2026-12-22T09:30:00+00:00"))};
    return pngtest::withChunksInserted(file, before, after);
}

inline const std::vector<uint8_t>& pngPhotoRgbMetadataFile() {
    static const std::vector<uint8_t> file = withEncoderMetadata(pngPhotoRgbFile());
    return file;
}

} // namespace benchsupport
