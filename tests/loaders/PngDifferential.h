#pragma once
// Holding the fast PNG path to the libpng path: both decode the same bytes, and the image, the
// refusal and everything printed on standard error must be the same.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoaderTestKit.h"
#include "loaders/PngLoader.h"
#include "loaders/internal/PngFastDecoder.h"
#include "texture/Texture.h"

namespace pngdiff {

// A refused file keeps the zero sizes and empty pixels, so two refusals are equal when their
// reason and printed text match.
struct Outcome {
    bool decoded = false;
    int32_t width = 0, height = 0;
    int components = 0;
    std::vector<uint8_t> pixels;
    ImageRefusal refusal = ImageRefusal::none;
    std::string printed;

    bool operator==(const Outcome& other) const {
        return decoded == other.decoded && width == other.width && height == other.height &&
               components == other.components && pixels == other.pixels && refusal == other.refusal &&
               printed == other.printed;
    }
};

inline Outcome decodeCapturing(const std::vector<uint8_t>& bytes, bool libpngOnly) {
    PngLoader loader;
    const std::unique_ptr<FileData> file = loadertest::fileFrom(bytes);
    // Opened after the bytes are wrapped and closed straight after decoding, so that the captured
    // text is what the decoding printed.
    testing::internal::CaptureStderr();
    DecodeResult result = libpngOnly ? loader.decodeWithLibpng(file.get()) : loader.decode(file.get());
    Outcome outcome;
    outcome.printed = testing::internal::GetCapturedStderr();
    outcome.refusal = result.refusal;
    if (result.image) {
        const Texture& image = *result.image;
        outcome.decoded = true;
        outcome.width = image.getWidth();
        outcome.height = image.getHeight();
        outcome.components = image.getNumComponents();
        outcome.pixels.assign(image.getData(),
                              image.getData() + size_t(outcome.width) * outcome.height * outcome.components);
    }
    return outcome;
}

// Whether the fast path takes the file whole.
inline bool takesFastPath(const std::vector<uint8_t>& bytes) {
    return decodePngFast(bytes.data(), bytes.size()) != nullptr;
}

// Whether the libpng path decodes the file without printing anything.
inline bool libpngReadsSilently(const std::vector<uint8_t>& bytes) {
    const Outcome reference = decodeCapturing(bytes, true);
    return reference.decoded && reference.printed.empty();
}

inline void expectSameDecoding(const std::vector<uint8_t>& bytes, const std::string& what) {
    const Outcome usual = decodeCapturing(bytes, false);
    const Outcome reference = decodeCapturing(bytes, true);
    EXPECT_EQ(usual.decoded, reference.decoded) << what;
    EXPECT_EQ(usual.refusal, reference.refusal) << what;
    EXPECT_EQ(usual.printed, reference.printed) << what;
    // The checks above name the field that differs; this one adds the sizes and pixels without
    // printing whole pixel arrays on failure.
    EXPECT_TRUE(usual == reference) << what;
}

} // namespace pngdiff
