#include "loaders/internal/PngChunkLayout.h"

#include <cstring>

#include <libdeflate.h>

#include "base/ByteReader.h"
#include "base/ImageLimits.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kChunkFraming = 12; // length, type, CRC
// Text chunks kept by libpng; far below its cache limit of 1000, past which it warns.
constexpr int kMaxTextChunks = 100;
// libpng's own bounds for a gAMA value and the value that matches sRGB exactly.
constexpr uint32_t kMinGamma = 16;
constexpr uint32_t kMaxGamma = 625000000;
constexpr uint32_t kSrgbGamma = 45455;

bool isType(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// What the walk has met so far.
struct WalkState {
    bool palette = false;
    bool imageData = false;
    bool afterImageData = false; // a chunk other than IDAT followed the image data
    bool gamma = false, srgb = false, physical = false, background = false, transparency = false;
    uint32_t gammaValue = 0;
    int times = 0;
    int texts = 0;
};

bool acceptHeader(const uint8_t* data, uint32_t length, PngLayout& layout) {
    if (length != 13) return false;
    layout.width = readU32be(data);
    layout.height = readU32be(data + 4);
    const uint8_t bitDepth = data[8], colorType = data[9];
    const uint8_t compression = data[10], filter = data[11], interlace = data[12];
    if (!isValidImageDimension(layout.width) || !isValidImageDimension(layout.height)) return false;
    if (bitDepth != 8 || compression != 0 || filter != 0 || interlace != 0) return false;
    if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 6) return false;
    layout.colorType = colorType;
    return true;
}

bool acceptPalette(const uint8_t* data, uint32_t length, PngLayout& layout, WalkState& state) {
    // A suggested palette in a true-colour file and a palette in a grey one: libpng's business.
    if (layout.colorType != 3 || state.palette || state.imageData) return false;
    if (length == 0 || length % 3 != 0 || length > 3 * 256) return false;
    layout.paletteCount = length / 3;
    for (uint32_t i = 0; i < layout.paletteCount; ++i) std::memcpy(&layout.paletteWords[i], data + 3 * i, 3);
    state.palette = true;
    return true;
}

// tRNS is read but never applied; libpng warns about samples beyond the bit depth.
bool acceptTransparency(const uint8_t* data, uint32_t length, const PngLayout& layout, WalkState& state) {
    if (state.imageData || state.transparency) return false;
    state.transparency = true;
    switch (layout.colorType) {
    case 0: return length == 2 && data[0] == 0;
    case 2: return length == 6 && data[0] == 0 && data[2] == 0 && data[4] == 0;
    case 3: return state.palette && length >= 1 && length <= layout.paletteCount;
    default: return false;
    }
}

bool acceptBackground(const uint8_t* data, uint32_t length, const PngLayout& layout, WalkState& state) {
    if (state.imageData || state.background) return false;
    state.background = true;
    switch (layout.colorType) {
    case 3: return state.palette && length == 1 && data[0] < layout.paletteCount;
    case 0: return length == 2 && data[0] == 0;
    default: return length == 6 && data[0] == 0 && data[2] == 0 && data[4] == 0;
    }
}

bool acceptGamma(const uint8_t* data, uint32_t length, WalkState& state) {
    if (state.palette || state.imageData || state.gamma || length != 4) return false;
    state.gamma = true;
    state.gammaValue = readU32be(data);
    return state.gammaValue >= kMinGamma && state.gammaValue <= kMaxGamma;
}

bool acceptSrgb(const uint8_t* data, uint32_t length, WalkState& state) {
    if (state.palette || state.imageData || state.srgb || length != 1) return false;
    state.srgb = true;
    return data[0] <= 3;
}

bool acceptPhysical(uint32_t length, WalkState& state) {
    if (state.imageData || state.physical || length != 9) return false;
    state.physical = true;
    return true;
}

// One tIME with a date libpng keeps (it ignores others with a warning).
bool acceptTime(const uint8_t* data, uint32_t length, WalkState& state) {
    if (++state.times > 1 || length != 7) return false;
    const uint8_t month = data[2], day = data[3], hour = data[4], minute = data[5], second = data[6];
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 && second <= 60;
}

// A keyword of 1 to 79 bytes ended by a zero byte, then any text.
bool acceptText(const uint8_t* data, uint32_t length, WalkState& state) {
    if (++state.texts > kMaxTextChunks) return false;
    const void* end = std::memchr(data, 0, length < 80 ? length : 80);
    if (end == nullptr) return false;
    const size_t keyword = size_t(static_cast<const uint8_t*>(end) - data);
    return keyword >= 1 && keyword <= 79;
}

bool acceptImageData(const uint8_t* data, uint32_t length, PngLayout& layout, WalkState& state) {
    if (state.afterImageData || length == 0) return false;
    if (layout.colorType == 3 && !state.palette) return false;
    state.imageData = true;
    layout.imageData.push_back({data, length, readU32be(data + length)});
    layout.imageDataBytes += length;
    return true;
}

// Every chunk but IHDR, IDAT and IEND.
bool acceptOther(const uint8_t* type, const uint8_t* data, uint32_t length, PngLayout& layout, WalkState& state) {
    if (state.imageData) {
        state.afterImageData = true;
        // Only these may follow the image data without a word from libpng.
        if (!isType(type, "tIME") && !isType(type, "tEXt")) return false;
    }
    if (isType(type, "PLTE")) return acceptPalette(data, length, layout, state);
    if (isType(type, "tRNS")) return acceptTransparency(data, length, layout, state);
    if (isType(type, "bKGD")) return acceptBackground(data, length, layout, state);
    if (isType(type, "gAMA")) return acceptGamma(data, length, state);
    if (isType(type, "sRGB")) return acceptSrgb(data, length, state);
    if (isType(type, "pHYs")) return acceptPhysical(length, state);
    if (isType(type, "tIME")) return acceptTime(data, length, state);
    if (isType(type, "tEXt")) return acceptText(data, length, state);
    return false;
}

} // namespace

bool pngChunkCrcMatches(const PngByteSpan& span) {
    return libdeflate_crc32(0, span.data - 4, 4 + span.size) == span.storedCrc;
}

bool readPngLayout(const uint8_t* bytes, size_t byteCount, PngLayout& layout) {
    if (byteCount < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) return false;
    WalkState state;
    size_t offset = sizeof kSignature;
    for (;;) {
        if (byteCount - offset < kChunkFraming) return false;
        const uint32_t length = readU32be(bytes + offset);
        // Within the file, and within the chunk limit the libpng path sets for any file.
        if (length > byteCount - offset - kChunkFraming || length > kMaxImageBytes) return false;
        const uint8_t* type = bytes + offset + 4;
        const uint8_t* data = type + 4;
        if (!isType(type, "IDAT") && libdeflate_crc32(0, type, 4 + size_t(length)) != readU32be(data + length))
            return false;
        const bool first = offset == sizeof kSignature;
        offset += kChunkFraming + length;
        if (isType(type, "IHDR")) {
            if (!first || !acceptHeader(data, length, layout)) return false;
            continue;
        }
        if (first) return false;
        if (isType(type, "IDAT")) {
            if (!acceptImageData(data, length, layout, state)) return false;
            continue;
        }
        // What follows IEND is never read.
        if (isType(type, "IEND")) {
            if (length != 0) return false;
            break;
        }
        if (!acceptOther(type, data, length, layout, state)) return false;
    }
    if (!state.imageData) return false;
    // gAMA next to sRGB must say sRGB's own gamma, or libpng reports the mismatch.
    return !(state.gamma && state.srgb && state.gammaValue != kSrgbGamma);
}
