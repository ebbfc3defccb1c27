/*
 * Turns filtered PNG rows back into pixel bytes by adding to each raw byte a prediction made from
 * its left neighbour a, the byte above b and the byte above-left c. Rows go in singly or in
 * consecutive groups of two, four or eight, and each finished row serves as the prior row of the
 * next, so file order matters. A group of eight is first tried as a whole, then as two fours; a
 * four goes through the four-row chain or as two pairs, and a pair as two interleaved chains or
 * two single rows. The public unfilter functions return false only for an unknown filter type.
 */
#include "loaders/internal/PngUnfilter.h"

#include <cstdlib>
#include <cstring>

#include "loaders/internal/PngUnfilterAvx2.h"
#include "loaders/internal/PngUnfilterSsse3.h"
#if defined(__SSE2__)
#include "loaders/internal/PngUnfilterLanes.h"
#endif
#include "loaders/internal/TargetClones.h"

// Loops that vectorise as they stand are also built for AVX2 and picked once at load time.
#define SHADOWKIT_UNFILTER_CLONES SHADOWKIT_TARGET_CLONES("avx2", "default")

namespace {

// The sum wraps modulo 256, as the filter requires: raw 200 over prior 100 gives 300, stored as
// 44. __restrict is a promise by the caller that out overlaps neither input.
SHADOWKIT_UNFILTER_CLONES
void unfilterUp(const uint8_t* __restrict raw, const uint8_t* __restrict prior, uint8_t* __restrict out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(raw[i] + prior[i]);
}

// With p = a + b - c, the three distances |p - a|, |p - b| and |p - c| reduce to the expressions
// below. For a = 10, b = 20, c = 12 they are 8, 2 and 6, so b is chosen. Ties must go to a, then
// b, then c; another order would decode different bytes.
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
    // Must run left to right: out[i - bpp] is read as a finished byte, not a raw one.
    for (size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? out[i - bpp] : 0;
        const int b = prior[i];
        const int c = i >= bpp ? prior[i - bpp] : 0;
        uint8_t predicted = 0;
        // The average is taken in int so the ninth bit of the sum survives: 200 and 101 give 301
        // >> 1 = 150, where an 8-bit sum would give 22. Whatever is neither Sub nor Average is
        // taken as Paeth, so the caller must have sorted out the other types.
        if (filterType == kPngSub) predicted = uint8_t(a);
        else if (filterType == kPngAverage) predicted = uint8_t((a + b) >> 1);
        else predicted = paethPredictor(a, b, c);
        out[i] = uint8_t(raw[i] + predicted);
    }
}

#if defined(__SSE2__)

// One pixel at a time: each depends on the one to its left.
template <size_t kBpp, typename Step>
void unfilterPixels(const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t n, Step step) {
    // n must be a whole number of pixels; bytes of a partial last pixel would not be written.
    const size_t pixels = n / kBpp;
    // Zero stands for the missing pixels left of the row, as in the scalar loop.
    __m128i a = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    size_t offset = 0;
    // Stops before the last pixel, which has no later pixel of its row to absorb an access wider
    // than kBpp bytes. Written as x + 1 < pixels because pixels - 1 would wrap around for an empty
    // row.
    for (size_t x = 0; x + 1 < pixels; ++x, offset += kBpp) {
        const __m128i b = loadWideOf<kBpp>(prior + offset);
        a = step(loadWideOf<kBpp>(raw + offset), a, b, c);
        storeWideOf<kBpp>(out + offset, a);
        // The pixel above this one is the above-left of the next, so each prior pixel is loaded
        // once.
        c = b;
    }
    if (pixels > 0) {
        // a and c still hold the values left by the loop, or zero if the row is a single pixel.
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
        const __m128i b1 = loadWideOf<kBpp>(prior + offset);
        const __m128i next1 = stepA(loadWideOf<kBpp>(rawA + offset), a1, b1, c1);
        storeWideOf<kBpp>(outA + offset, next1);
        // At x = 5, next1 is the first row's pixel 5 and a1 still its pixel 4: the above and
        // above-left of the second row's pixel 5. Moving a1 on before this step would hand the
        // second row the same pixel for b and c.
        a2 = stepB(loadWideOf<kBpp>(rawB + offset), a2, next1, a1);
        storeWideOf<kBpp>(outB + offset, a2);
        c1 = b1;
        a1 = next1;
    }
    if (pixels > 0) {
        const __m128i b1 = loadExact(prior + offset, kBpp);
        const __m128i next1 = stepA(loadExact(rawA + offset, kBpp), a1, b1, c1);
        storeExact(outA + offset, next1, kBpp);
        // The second row's last step takes next1 from its register, again with a1 not yet moved
        // on.
        storeExact(outB + offset, stepB(loadExact(rawB + offset, kBpp), a2, next1, a1), kBpp);
    }
}

// Fixes the second row's step after unfilterPairSimd has fixed the first's, so each of the nine
// filter combinations gets its own loop, with no filter test per pixel. An unlisted type would run
// as Paeth; unfilterPngRowPair lets only rows that look left come here.
template <size_t kBpp, typename StepA>
void unfilterPairSecond(uint8_t filterB, const uint8_t* rawA, const uint8_t* rawB, const uint8_t* prior,
                        uint8_t* outA, uint8_t* outB, size_t n, StepA stepA) {
    if (filterB == kPngSub) unfilterPixelPair<kBpp>(rawA, rawB, prior, outA, outB, n, stepA, SubStep());
    else if (filterB == kPngAverage) unfilterPixelPair<kBpp>(rawA, rawB, prior, outA, outB, n, stepA, AverageStep());
    else unfilterPixelPair<kBpp>(rawA, rawB, prior, outA, outB, n, stepA, PaethStep());
}

template <size_t kBpp>
void unfilterPairSimd(uint8_t filterA, const uint8_t* rawA, uint8_t filterB, const uint8_t* rawB, const uint8_t* prior,
                      uint8_t* outA, uint8_t* outB, size_t n) {
    if (filterA == kPngSub) unfilterPairSecond<kBpp>(filterB, rawA, rawB, prior, outA, outB, n, SubStep());
    else if (filterA == kPngAverage) unfilterPairSecond<kBpp>(filterB, rawA, rawB, prior, outA, outB, n, AverageStep());
    else unfilterPairSecond<kBpp>(filterB, rawA, rawB, prior, outA, outB, n, PaethStep());
}

// Reached only from the Sub, Average and Paeth cases of unfilter, which is why the last branch
// needs no test.
template <size_t kBpp>
void unfilterLeftSimd(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t n) {
    if (filterType == kPngSub) unfilterPixels<kBpp>(raw, prior, out, n, SubStep());
    else if (filterType == kPngAverage) unfilterPixels<kBpp>(raw, prior, out, n, AverageStep());
    else unfilterPixels<kBpp>(raw, prior, out, n, PaethStep());
}

#endif

// Common path for a single row. An unknown type returns false with out untouched; simd = false
// keeps the left-looking filters on the byte loop.
bool unfilter(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t n, int bpp,
              bool simd) {
    switch (filterType) {
    case kPngNone: std::memcpy(out, raw, n); return true;
    case kPngUp: unfilterUp(raw, prior, out, n); return true;
    case kPngSub:
    case kPngAverage:
    case kPngPaeth:
#if defined(__SSE2__)
        if (simd) {
            switch (bpp) {
            case 3: unfilterLeftSimd<3>(filterType, raw, prior, out, n); return true;
            case 4: unfilterLeftSimd<4>(filterType, raw, prior, out, n); return true;
            case 6: unfilterLeftSimd<6>(filterType, raw, prior, out, n); return true;
            case 8: unfilterLeftSimd<8>(filterType, raw, prior, out, n); return true;
            // Leaves only the inner switch, so other pixel sizes, such as 1 and 2 bytes, go on to
            // the scalar loop below.
            default: break;
            }
        }
#else
        (void)simd;
#endif
        unfilterLeftScalar(filterType, raw, prior, out, n, size_t(bpp));
        return true;
    default: return false;
    }
}

// These three depend on bytes of the row just decoded, which makes them a serial chain. None and
// Up have no such dependency, and unknown types also answer false.
bool looksLeft(uint8_t filterType) {
    return filterType == kPngSub || filterType == kPngAverage || filterType == kPngPaeth;
}

#if defined(__SSE2__)
// Whether the four rows' raw bytes are mostly zero where they lie side by side, as a flat
// picture's are: at least half of a sample of 16-byte spans (one in four) zero in every row.
bool rawMostlyZero(const uint8_t* const raws[4], size_t rowBytes) {
    size_t sampled = 0, zero = 0;
    // A 300-byte row is sampled at 0, 64, 128, 192 and 256, and three of those five spans must be
    // zero. A row under 16 bytes gives no sample, hence the sampled > 0 test at the end.
    for (size_t i = 0; i + 16 <= rowBytes; i += 64, ++sampled) {
        __m128i bits = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k)
            bits = _mm_or_si128(bits, _mm_loadu_si128(reinterpret_cast<const __m128i*>(raws[k] + i)));
        // The OR of the four rows is zero only where all four are, and the mask is 0xFFFF only if
        // that holds for all 16 bytes.
        zero += _mm_movemask_epi8(_mm_cmpeq_epi8(bits, _mm_setzero_si128())) == 0xFFFF ? 1 : 0;
    }
    return sampled > 0 && 2 * zero >= sampled;
}

// Whether four rows are worth the side-by-side chain rather than pairs or single rows, as measured:
// the chain pays about a dozen single steps at each row's two ends, so narrow rows are not; with
// 3- and 4-byte pixels the pairs beat it unless three or four of the rows look left, whatever
// their filters (with three, one pair would go as two single rows; a flat screenshot mixing
// Paeth with Up and Sub 43 ms -> 41 ms, a photo unchanged), or a Paeth row's raw bytes are mostly
// zero, where the chain's shortcut for such blocks pays (ZeroRawShortcut); with 1- and 2-byte
// pixels, whose other code is scalar, two rows looking left suffice. Larger pixels have no chain.
bool worthFourRowChain(const uint8_t filterTypes[4], const uint8_t* const raws[4], size_t rowBytes,
                       int pixelBytes) {
    if (pixelBytes > 4) return false;
    int lookingLeft = 0;
    bool anyPaeth = false;
    for (int k = 0; k < 4; ++k) {
        lookingLeft += looksLeft(filterTypes[k]) ? 1 : 0;
        anyPaeth = anyPaeth || filterTypes[k] == kPngPaeth;
    }
    if (pixelBytes <= 2) return rowBytes >= 16 && lookingLeft >= 2;
    // Counted in pixels, not bytes: a row of 3-byte pixels needs at least 288 bytes.
    if (rowBytes / size_t(pixelBytes) < 96) return false;
    // The raw bytes are sampled only if fewer than three rows look left and one of the four is
    // Paeth.
    return lookingLeft >= 3 || (anyPaeth && rawMostlyZero(raws, rowBytes));
}
#endif

} // namespace

// Here, in the baseline code, rather than beside the kernels: see pngAvx2KernelUsable.
#if defined(__x86_64__) && defined(__GNUC__)
bool pngAvx2KernelUsable() { return kPngAvx2KernelsBuilt && __builtin_cpu_supports("avx2"); }
// Both conditions count: the kernels must be in the build, and the processor running it must
// report the instruction set.
bool pngSsse3KernelUsable() { return kPngSsse3KernelsBuilt && __builtin_cpu_supports("ssse3"); }
#else
// No processor query is made on these targets, so callers stay on the other paths.
bool pngAvx2KernelUsable() { return false; }
bool pngSsse3KernelUsable() { return false; }
#endif

bool unfilterPngRowPair(uint8_t filterA, const uint8_t* rawA, uint8_t filterB, const uint8_t* rawB,
                        const uint8_t* prior, uint8_t* outA, uint8_t* outB, size_t rowBytes, int pixelBytes) {
#if defined(__SSE2__)
    // Interleaving pays only if both rows are serial chains. An unknown type fails looksLeft and
    // so reaches the single-row path, which rejects it.
    if (looksLeft(filterA) && looksLeft(filterB) && pixelBytes >= 3) {
        switch (pixelBytes) {
        case 3: unfilterPairSimd<3>(filterA, rawA, filterB, rawB, prior, outA, outB, rowBytes); return true;
        case 4: unfilterPairSimd<4>(filterA, rawA, filterB, rawB, prior, outA, outB, rowBytes); return true;
        case 6: unfilterPairSimd<6>(filterA, rawA, filterB, rawB, prior, outA, outB, rowBytes); return true;
        case 8: unfilterPairSimd<8>(filterA, rawA, filterB, rawB, prior, outA, outB, rowBytes); return true;
        default: break;
        }
    }
#endif
    // The first row must be complete before the second starts, as outA is its prior row. If only
    // filterB is unknown, outA has already been written when false is returned.
    return unfilterPngRow(filterA, rawA, prior, outA, rowBytes, pixelBytes) &&
           unfilterPngRow(filterB, rawB, outA, outB, rowBytes, pixelBytes);
}

namespace {

bool unfilterQuad(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior,
                  uint8_t* const outs[4], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks, bool avx2) {
    // Checked before any row is written, and before the type reaches code that would take an
    // unknown one for Paeth.
    for (int k = 0; k < 4; ++k)
        if (filterTypes[k] > kPngPaeth) return false;
#if defined(__SSE2__)
    if (worthFourRowChain(filterTypes, raws, rowBytes, pixelBytes)) {
        size_t ignored = 0;
        // The counter is optional for callers; a local stands in for it so the kernels can take a
        // plain reference.
        size_t& count = shortcutBlocks != nullptr ? *shortcutBlocks : ignored;
        // The processor check has to come before the call, since an AVX2 instruction on a
        // processor without it ends the program. A false from the kernel moves on to the next
        // choice.
        if (avx2 && pngAvx2KernelUsable() &&
            unfilterFourRowsAvx2(filterTypes, raws, prior, outs, rowBytes, pixelBytes, count))
            return true;
        // Only the type of pixels is used: it turns the runtime pixel size into a template
        // argument.
        const bool run = withPixelsOf(pixelBytes, [&](auto pixels) {
            unfilterFourRowsWith<decltype(pixels)>(filterTypes, raws, prior, outs, rowBytes, count);
            return true;
        });
        if (run) return true;
        if (pixelBytes == 3 && pngSsse3KernelUsable() &&
            unfilterFourRowsOfThreeBytesSsse3(filterTypes, raws, prior, outs, rowBytes, count))
            return true;
    }
#else
    (void)shortcutBlocks;
    (void)avx2;
#endif
    // The third row lies under the second, so the second pair takes outs[1] as its prior row and
    // can start only once the first pair is done.
    return unfilterPngRowPair(filterTypes[0], raws[0], filterTypes[1], raws[1], prior, outs[0], outs[1], rowBytes,
                              pixelBytes) &&
           unfilterPngRowPair(filterTypes[2], raws[2], filterTypes[3], raws[3], outs[1], outs[2], outs[3], rowBytes,
                              pixelBytes);
}

// Both groups on the chain, interleaved where their kinds of steps allow.
bool unfilterOctetTogether(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                           uint8_t* const outs[8], size_t rowBytes, int pixelBytes, size_t& count, bool avx2) {
#if defined(__SSE2__)
    // Both groups must qualify. If just one does, unfilterOctet splits the rows and that group can
    // still take the four-row chain by itself.
    if (!worthFourRowChain(filterTypes, raws, rowBytes, pixelBytes) ||
        !worthFourRowChain(filterTypes + 4, raws + 4, rowBytes, pixelBytes))
        return false;
    // The kernel's answer is final here: on false no other eight-row variant is tried, and the
    // caller decodes the rows as two fours.
    if (avx2 && pngAvx2KernelUsable())
        return unfilterEightRowsAvx2(filterTypes, raws, prior, outs, rowBytes, pixelBytes, count);
    if (pixelBytes == 3)
        return pngSsse3KernelUsable() &&
               unfilterEightRowsOfThreeBytesSsse3(filterTypes, raws, prior, outs, rowBytes, count);
    return withPixelsOf(pixelBytes, [&](auto pixels) {
        return unfilterEightRowsWith<decltype(pixels)>(filterTypes, raws, prior, outs, rowBytes, count);
    });
#else
    (void)filterTypes, (void)raws, (void)prior, (void)outs, (void)rowBytes, (void)pixelBytes, (void)count, (void)avx2;
    return false;
#endif
}

bool unfilterOctet(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                   uint8_t* const outs[8], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks, bool avx2) {
    // All eight are checked up front; otherwise a bad type in row 6 would surface only after the
    // first four rows had been written.
    for (int k = 0; k < 8; ++k)
        if (filterTypes[k] > kPngPaeth) return false;
    size_t ignored = 0;
    size_t& count = shortcutBlocks != nullptr ? *shortcutBlocks : ignored;
    if (unfilterOctetTogether(filterTypes, raws, prior, outs, rowBytes, pixelBytes, count, avx2)) return true;
    // Row 4 is predicted from the finished row 3, so the second four takes outs[3] as prior and
    // must wait for the first.
    return unfilterQuad(filterTypes, raws, prior, outs, rowBytes, pixelBytes, shortcutBlocks, avx2) &&
           unfilterQuad(filterTypes + 4, raws + 4, outs[3], outs + 4, rowBytes, pixelBytes, shortcutBlocks, avx2);
}

} // namespace

// The eight rows are consecutive, with prior the decoded row above the first of them.
// shortcutBlocks may be null.
bool unfilterPngRowOctet(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                         uint8_t* const outs[8], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks) {
    return unfilterOctet(filterTypes, raws, prior, outs, rowBytes, pixelBytes, shortcutBlocks, true);
}

// Leaves out only the AVX2 chain kernels. The SSSE3 ones remain in use, and unfilterUp still runs
// whichever clone was picked at load time.
bool unfilterPngRowOctetWithoutAvx2(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                                    uint8_t* const outs[8], size_t rowBytes, int pixelBytes,
                                    size_t* shortcutBlocks) {
    return unfilterOctet(filterTypes, raws, prior, outs, rowBytes, pixelBytes, shortcutBlocks, false);
}

bool unfilterPngRowQuad(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior,
                        uint8_t* const outs[4], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks) {
    return unfilterQuad(filterTypes, raws, prior, outs, rowBytes, pixelBytes, shortcutBlocks, true);
}

// The flag acts within the four-row chain only; the fallback to pairs is the same with and without
// it.
bool unfilterPngRowQuadWithoutAvx2(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior,
                                   uint8_t* const outs[4], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks) {
    return unfilterQuad(filterTypes, raws, prior, outs, rowBytes, pixelBytes, shortcutBlocks, false);
}

// prior must point to rowBytes readable bytes even for Sub, whose loops load it although the
// prediction ignores it. For the top row of an image PNG defines the row above as zeros.
bool unfilterPngRow(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t rowBytes,
                    int pixelBytes) {
    return unfilter(filterType, raw, prior, out, rowBytes, pixelBytes, true);
}

bool unfilterPngRowScalar(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out,
                          size_t rowBytes, int pixelBytes) {
    // Handled here because unfilter would send Up to the cloned vector loop whatever its simd
    // argument says.
    if (filterType == kPngUp) {
        for (size_t i = 0; i < rowBytes; ++i) out[i] = uint8_t(raw[i] + prior[i]);
        return true;
    }
    return unfilter(filterType, raw, prior, out, rowBytes, pixelBytes, false);
}
