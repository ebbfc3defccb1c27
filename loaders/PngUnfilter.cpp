#include "loaders/internal/PngUnfilter.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Loops that vectorise as they stand are also built for AVX2 and picked once at load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SHADOWKIT_UNFILTER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SHADOWKIT_UNFILTER_CLONES
#endif

namespace {

enum Filter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

SHADOWKIT_UNFILTER_CLONES
void unfilterUp(const uint8_t* __restrict raw, const uint8_t* __restrict prior, uint8_t* __restrict out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(raw[i] + prior[i]);
}

uint8_t paethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// The filters whose predictor looks left, byte by byte; bytes left of the row count as zero.
void unfilterLeftScalar(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t n,
                        size_t bpp) {
    for (size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? out[i - bpp] : 0;
        const int b = prior[i];
        const int c = i >= bpp ? prior[i - bpp] : 0;
        uint8_t predicted = 0;
        if (filterType == kSub) predicted = uint8_t(a);
        else if (filterType == kAverage) predicted = uint8_t((a + b) >> 1);
        else predicted = paethPredictor(a, b, c);
        out[i] = uint8_t(raw[i] + predicted);
    }
}

#if defined(__SSE2__)

// A pixel of 3 or 4 bytes in the low lanes. The wide forms move 4 bytes, which is one too many
// for a 3-byte pixel; the last pixel of a row uses the exact forms.
__m128i loadWide(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
__m128i loadExact(const uint8_t* p, size_t bpp) {
    int32_t v = 0;
    std::memcpy(&v, p, bpp);
    return _mm_cvtsi32_si128(v);
}
void storeWide(uint8_t* p, __m128i v) {
    const int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}
void storeExact(uint8_t* p, __m128i v, size_t bpp) {
    const int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, bpp);
}

__m128i absolute16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }
__m128i select(__m128i mask, __m128i whenSet, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, otherwise));
}

struct SubStep {
    __m128i operator()(__m128i raw, __m128i a, __m128i, __m128i) const { return _mm_add_epi8(raw, a); }
};

struct AverageStep {
    // (a + b) >> 1 without widening: the rounded-up mean less the carry-in of odd sums.
    __m128i operator()(__m128i raw, __m128i a, __m128i b, __m128i) const {
        const __m128i roundedUp = _mm_avg_epu8(a, b);
        const __m128i odd = _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1));
        return _mm_add_epi8(raw, _mm_sub_epi8(roundedUp, odd));
    }
};

struct PaethStep {
    // Ties go to a, then b, as in the scalar predictor.
    __m128i operator()(__m128i raw, __m128i a, __m128i b, __m128i c) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i a16 = _mm_unpacklo_epi8(a, zero);
        const __m128i b16 = _mm_unpacklo_epi8(b, zero);
        const __m128i c16 = _mm_unpacklo_epi8(c, zero);
        const __m128i p = _mm_sub_epi16(b16, c16);
        const __m128i q = _mm_sub_epi16(a16, c16);
        const __m128i pa = absolute16(p);
        const __m128i pb = absolute16(q);
        const __m128i pc = absolute16(_mm_add_epi16(p, q));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i nearest =
            select(_mm_cmpeq_epi16(smallest, pa), a16, select(_mm_cmpeq_epi16(smallest, pb), b16, c16));
        return _mm_add_epi8(raw, _mm_packus_epi16(nearest, zero));
    }
};

// One pixel at a time: each depends on the one to its left.
template <size_t kBpp, typename Step>
void unfilterPixels(const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t n, Step step) {
    const size_t pixels = n / kBpp;
    __m128i a = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    size_t offset = 0;
    for (size_t x = 0; x + 1 < pixels; ++x, offset += kBpp) {
        const __m128i b = loadWide(prior + offset);
        a = step(loadWide(raw + offset), a, b, c);
        storeWide(out + offset, a);
        c = b;
    }
    if (pixels > 0) {
        const __m128i b = loadExact(prior + offset, kBpp);
        storeExact(out + offset, step(loadExact(raw + offset, kBpp), a, b, c), kBpp);
    }
}

// Two rows at once, the second one pixel behind the first: the second row's b and c are the first
// row's pixels just made, so the two chains run side by side instead of one after the other.
template <size_t kBpp, typename StepA, typename StepB>
void unfilterPixelPair(const uint8_t* rawA, const uint8_t* rawB, const uint8_t* prior, uint8_t* outA, uint8_t* outB,
                       size_t n, StepA stepA, StepB stepB) {
    const size_t pixels = n / kBpp;
    __m128i a1 = _mm_setzero_si128(), c1 = _mm_setzero_si128(), a2 = _mm_setzero_si128();
    size_t offset = 0;
    for (size_t x = 0; x + 1 < pixels; ++x, offset += kBpp) {
        const __m128i b1 = loadWide(prior + offset);
        const __m128i next1 = stepA(loadWide(rawA + offset), a1, b1, c1);
        storeWide(outA + offset, next1);
        a2 = stepB(loadWide(rawB + offset), a2, next1, a1);
        storeWide(outB + offset, a2);
        c1 = b1;
        a1 = next1;
    }
    if (pixels > 0) {
        const __m128i b1 = loadExact(prior + offset, kBpp);
        const __m128i next1 = stepA(loadExact(rawA + offset, kBpp), a1, b1, c1);
        storeExact(outA + offset, next1, kBpp);
        storeExact(outB + offset, stepB(loadExact(rawB + offset, kBpp), a2, next1, a1), kBpp);
    }
}

template <size_t kBpp, typename StepA>
void unfilterPairSecond(uint8_t filterB, const uint8_t* rawA, const uint8_t* rawB, const uint8_t* prior,
                        uint8_t* outA, uint8_t* outB, size_t n, StepA stepA) {
    if (filterB == kSub) unfilterPixelPair<kBpp>(rawA, rawB, prior, outA, outB, n, stepA, SubStep());
    else if (filterB == kAverage) unfilterPixelPair<kBpp>(rawA, rawB, prior, outA, outB, n, stepA, AverageStep());
    else unfilterPixelPair<kBpp>(rawA, rawB, prior, outA, outB, n, stepA, PaethStep());
}

template <size_t kBpp>
void unfilterPairSimd(uint8_t filterA, const uint8_t* rawA, uint8_t filterB, const uint8_t* rawB, const uint8_t* prior,
                      uint8_t* outA, uint8_t* outB, size_t n) {
    if (filterA == kSub) unfilterPairSecond<kBpp>(filterB, rawA, rawB, prior, outA, outB, n, SubStep());
    else if (filterA == kAverage) unfilterPairSecond<kBpp>(filterB, rawA, rawB, prior, outA, outB, n, AverageStep());
    else unfilterPairSecond<kBpp>(filterB, rawA, rawB, prior, outA, outB, n, PaethStep());
}

template <size_t kBpp>
void unfilterLeftSimd(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t n) {
    if (filterType == kSub) unfilterPixels<kBpp>(raw, prior, out, n, SubStep());
    else if (filterType == kAverage) unfilterPixels<kBpp>(raw, prior, out, n, AverageStep());
    else unfilterPixels<kBpp>(raw, prior, out, n, PaethStep());
}

#endif

bool unfilter(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t n, int bpp,
              bool simd) {
    switch (filterType) {
    case kNone: std::memcpy(out, raw, n); return true;
    case kUp: unfilterUp(raw, prior, out, n); return true;
    case kSub:
    case kAverage:
    case kPaeth:
#if defined(__SSE2__)
        if (simd && bpp == 4) {
            unfilterLeftSimd<4>(filterType, raw, prior, out, n);
            return true;
        }
        if (simd && bpp == 3) {
            unfilterLeftSimd<3>(filterType, raw, prior, out, n);
            return true;
        }
#else
        (void)simd;
#endif
        unfilterLeftScalar(filterType, raw, prior, out, n, size_t(bpp));
        return true;
    default: return false;
    }
}

bool looksLeft(uint8_t filterType) { return filterType == kSub || filterType == kAverage || filterType == kPaeth; }

} // namespace

bool unfilterPngRowPair(uint8_t filterA, const uint8_t* rawA, uint8_t filterB, const uint8_t* rawB,
                        const uint8_t* prior, uint8_t* outA, uint8_t* outB, size_t rowBytes, int pixelBytes) {
#if defined(__SSE2__)
    if (looksLeft(filterA) && looksLeft(filterB) && (pixelBytes == 3 || pixelBytes == 4)) {
        if (pixelBytes == 4) unfilterPairSimd<4>(filterA, rawA, filterB, rawB, prior, outA, outB, rowBytes);
        else unfilterPairSimd<3>(filterA, rawA, filterB, rawB, prior, outA, outB, rowBytes);
        return true;
    }
#endif
    return unfilterPngRow(filterA, rawA, prior, outA, rowBytes, pixelBytes) &&
           unfilterPngRow(filterB, rawB, outA, outB, rowBytes, pixelBytes);
}

bool unfilterPngRow(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t rowBytes,
                    int pixelBytes) {
    return unfilter(filterType, raw, prior, out, rowBytes, pixelBytes, true);
}

bool unfilterPngRowScalar(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out,
                          size_t rowBytes, int pixelBytes) {
    if (filterType == kUp) {
        for (size_t i = 0; i < rowBytes; ++i) out[i] = uint8_t(raw[i] + prior[i]);
        return true;
    }
    return unfilter(filterType, raw, prior, out, rowBytes, pixelBytes, false);
}
