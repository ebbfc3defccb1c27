#include "loaders/internal/PngRowExpansion.h"

#include <algorithm>
#include <cstring>

namespace {

// Sample i of a row of kDepth-bit samples, the first in the top bits of the first byte.
template <int kDepth>
inline uint8_t packedSample(const uint8_t* row, uint32_t i) {
    constexpr uint32_t kPerByte = 8 / kDepth;
    const uint32_t shift = 8 - kDepth - (i % kPerByte) * kDepth;
    return uint8_t((row[i / kPerByte] >> shift) & ((1 << kDepth) - 1));
}

// Bits repeated up to 8: 1 -> 0xFF, 2-bit 3 -> 0xFF, 4-bit 0xA -> 0xAA.
template <int kDepth>
constexpr uint8_t kGreyScale = kDepth == 1 ? 0xFF : kDepth == 2 ? 0x55 : 0x11;

// Each byte of packed kDepth-bit samples as its 8 / kDepth samples, each times scale.
template <int kDepth>
struct UnpackTable {
    static constexpr int kPerByte = 8 / kDepth;
    uint8_t samples[256][kPerByte];
    explicit UnpackTable(uint8_t scale) {
        for (uint32_t byte = 0; byte < 256; ++byte)
            for (uint32_t i = 0; i < uint32_t(kPerByte); ++i) {
                const uint8_t b = uint8_t(byte);
                samples[byte][i] = uint8_t(packedSample<kDepth>(&b, i) * scale);
            }
    }
};

// Samples pixels from..to-1 of the row, unpacked (times the table's scale) into out.
template <int kDepth>
void unpackSamples(const UnpackTable<kDepth>& table, const uint8_t* row, uint32_t from, uint32_t to, uint8_t* out) {
    constexpr uint32_t kPerByte = 8 / kDepth;
    uint32_t i = from;
    for (; i < to && i % kPerByte != 0; ++i) *out++ = table.samples[row[i / kPerByte]][i % kPerByte];
    for (; i + kPerByte <= to; i += kPerByte, out += kPerByte) std::memcpy(out, table.samples[row[i / kPerByte]], kPerByte);
    for (; i < to; ++i) *out++ = table.samples[row[i / kPerByte]][i % kPerByte];
}

template <int kDepth>
void expandGrey(const uint8_t* row, uint32_t pixels, uint8_t* out, uint32_t step) {
    static const UnpackTable<kDepth> table(kGreyScale<kDepth>);
    if (step == 1) {
        unpackSamples(table, row, 0, pixels, out);
        return;
    }
    for (uint32_t i = 0; i < pixels; ++i) out[size_t(i) * step] = uint8_t(packedSample<kDepth>(row, i) * kGreyScale<kDepth>);
}

// Going left to right along a whole row, the 4-byte store of pixel x ends where pixel x + 1
// begins; the last pixel, and every pixel of a row with gaps (which other passes fill), takes
// its 3 bytes alone.
template <int kDepth>
void expandPalette(const uint8_t* row, uint32_t pixels, const uint32_t* words, uint8_t* out, uint32_t step,
                   uint8_t& largest) {
    uint8_t top = largest;
    const size_t stride = 3 * size_t(step);
    uint32_t i = 0;
    if (step == 1) {
        // Packed indices are unpacked a block at a time.
        constexpr uint32_t kBlock = 256;
        uint8_t unpacked[kBlock];
        for (uint32_t begin = 0; begin + 1 < pixels; begin += kBlock) {
            const uint32_t end = std::min(begin + kBlock, pixels - 1);
            const uint8_t* indices = row + begin;
            if constexpr (kDepth != 8) {
                static const UnpackTable<kDepth> table(1);
                unpackSamples(table, row, begin, end, unpacked);
                indices = unpacked;
            }
            for (uint32_t k = 0; k < end - begin; ++k) {
                top = std::max(top, indices[k]);
                std::memcpy(out + 3 * size_t(begin + k), &words[indices[k]], 4);
            }
        }
        i = pixels - 1;
    }
    for (; i < pixels; ++i) {
        const uint8_t index = kDepth == 8 ? row[i] : packedSample<kDepth>(row, i);
        top = std::max(top, index);
        std::memcpy(out + stride * i, &words[index], 3);
    }
    largest = top;
}

// kSampleBytes 1 or 2 (the high byte kept); channels of which the last kept components are
// written: all of them, or only the alpha of grey+alpha.
template <int kSampleBytes, int kChannels, int kKept>
void expandBytes(const uint8_t* row, uint32_t pixels, uint8_t* out, uint32_t step) {
    constexpr int kSkipped = kChannels - kKept;
    const size_t stride = size_t(kKept) * step;
    for (uint32_t i = 0; i < pixels; ++i) {
        const uint8_t* pixel = row + size_t(i) * kChannels * kSampleBytes;
        uint8_t* target = out + stride * i;
        for (int c = 0; c < kKept; ++c) target[c] = pixel[(kSkipped + c) * kSampleBytes];
    }
}

template <int kSampleBytes>
void expandWhole(uint8_t colorType, const uint8_t* row, uint32_t pixels, uint8_t* out, uint32_t step) {
    switch (colorType) {
    case 0: expandBytes<kSampleBytes, 1, 1>(row, pixels, out, step); break;
    case 2: expandBytes<kSampleBytes, 3, 3>(row, pixels, out, step); break;
    case 4: expandBytes<kSampleBytes, 2, 1>(row, pixels, out, step); break;
    default: expandBytes<kSampleBytes, 4, 4>(row, pixels, out, step); break;
    }
}

} // namespace

void expandPngRow(const PngRowExpansion& expansion, const uint8_t* row, uint32_t pixels, uint8_t* out,
                  uint32_t pixelStep, uint8_t& largestIndex) {
    const uint32_t step = pixelStep;
    if (expansion.colorType == 3) {
        const uint32_t* words = expansion.paletteWords;
        switch (expansion.bitDepth) {
        case 1: expandPalette<1>(row, pixels, words, out, step, largestIndex); return;
        case 2: expandPalette<2>(row, pixels, words, out, step, largestIndex); return;
        case 4: expandPalette<4>(row, pixels, words, out, step, largestIndex); return;
        default: expandPalette<8>(row, pixels, words, out, step, largestIndex); return;
        }
    }
    switch (expansion.bitDepth) {
    case 1: expandGrey<1>(row, pixels, out, step); return;
    case 2: expandGrey<2>(row, pixels, out, step); return;
    case 4: expandGrey<4>(row, pixels, out, step); return;
    case 16: expandWhole<2>(expansion.colorType, row, pixels, out, step); return;
    default: expandWhole<1>(expansion.colorType, row, pixels, out, step); return;
    }
}
