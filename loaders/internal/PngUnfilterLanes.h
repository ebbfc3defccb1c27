#pragma once
// The SIMD pieces of PNG unfiltering: pixel loads and stores, the predictors of the filters that
// look left, and the kernel that runs four rows side by side. Everything here has internal
// linkage on purpose: the files that build the SSSE3 and AVX2 kernels include this with other
// target flags than the SSE2 code, and the builds must not be merged by the linker.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>
#if defined(__SSSE3__)
#include <tmmintrin.h>
#endif
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

#include "loaders/internal/PngUnfilter.h"

// The chain's pieces must inline into its loops (their state then stays in registers); with the
// eight-row kernels beside them in a file, the compiler otherwise stops inlining some of them.
#if defined(__GNUC__)
#define SHADOWKIT_UNFILTER_INLINE inline __attribute__((always_inline))
#else
#define SHADOWKIT_UNFILTER_INLINE inline
#endif

namespace { // NOLINT(cert-dcl59-cpp, google-build-namespaces): one copy per target, see above

// A pixel of up to 8 bytes in the low lanes. The wide forms move 4 bytes (pixels of up to 4) or
// 8 (larger pixels), more than a 2-, 3- or 6-byte pixel has; the last pixel of a row uses the
// exact forms.
inline __m128i loadWide(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
inline void storeWide(uint8_t* p, __m128i v) {
    const int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}
template <size_t kBpp>
inline __m128i loadWideOf(const uint8_t* p) {
    if constexpr (kBpp <= 4) return loadWide(p);
    else return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
template <size_t kBpp>
inline void storeWideOf(uint8_t* p, __m128i v) {
    if constexpr (kBpp <= 4) storeWide(p, v);
    else _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}
inline __m128i loadExact(const uint8_t* p, size_t bpp) {
    alignas(16) uint8_t bytes[16] = {};
    std::memcpy(bytes, p, bpp);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}
inline void storeExact(uint8_t* p, __m128i v, size_t bpp) {
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), v);
    std::memcpy(p, bytes, bpp);
}

inline __m128i select(__m128i mask, __m128i whenSet, __m128i otherwise) {
#if defined(__SSE4_1__)
    return _mm_blendv_epi8(otherwise, whenSet, mask);
#else
    return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, otherwise));
#endif
}

struct SubStep {
    __m128i operator()(__m128i raw, __m128i a, __m128i, __m128i) const { return _mm_add_epi8(raw, a); }
};

// (a + b) >> 1 without widening: the rounded-up mean less the carry-in of odd sums.
inline __m128i averagePrediction(__m128i a, __m128i b) {
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

struct AverageStep {
    __m128i operator()(__m128i raw, __m128i a, __m128i b, __m128i) const {
        return _mm_add_epi8(raw, averagePrediction(a, b));
    }
};

// |x - y| of unsigned bytes.
inline __m128i absoluteDifference(__m128i x, __m128i y) {
    return _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x));
}
// 0xff where x <= y, unsigned bytes.
inline __m128i notAbove(__m128i x, __m128i y) { return _mm_cmpeq_epi8(_mm_subs_epu8(x, y), _mm_setzero_si128()); }

// The Paeth predictor on all sixteen bytes, without widening: pa = |b - c| and pb = |a - c|;
// pc = |(a - c) + (b - c)| is pa + pb where a - c and b - c have the same sign and |pa - pb|
// where not (either where one is zero). The sum may saturate at 255, which changes no comparison:
// then it is at least both pa and pb either way. Ties go to a, then b, as in the scalar predictor.
inline __m128i paethPrediction(__m128i a, __m128i b, __m128i c) {
    const __m128i pa = absoluteDifference(b, c);
    const __m128i pb = absoluteDifference(a, c);
    const __m128i signsDiffer = _mm_xor_si128(notAbove(c, a), notAbove(c, b));
    const __m128i pc = select(signsDiffer, absoluteDifference(pa, pb), _mm_adds_epu8(pa, pb));
    const __m128i bOrC = select(notAbove(pb, pc), b, c);
    return select(notAbove(pa, _mm_min_epu8(pb, pc)), a, bOrC);
}

inline __m128i absolute16(__m128i x) {
#if defined(__SSSE3__)
    return _mm_abs_epi16(x);
#else
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
#endif
}

// The Paeth predictor on 16-bit lanes, the same choices. The one-pixel kernels take this one
// (their b and c are known before a): there it beats the byte form above by 10% (a row of 4096
// random 3-byte pixels 22.7 us against 25.4), which wins where four rows share a register (four
// rows of 4-byte pixels mixing filters, SSE2: 33 us against 40).
inline __m128i paethOfWords(__m128i a16, __m128i b16, __m128i c16) {
    const __m128i p = _mm_sub_epi16(b16, c16);
    const __m128i q = _mm_sub_epi16(a16, c16);
    const __m128i pa = absolute16(p);
    const __m128i pb = absolute16(q);
    const __m128i pc = absolute16(_mm_add_epi16(p, q));
    const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    return select(_mm_cmpeq_epi16(smallest, pa), a16, select(_mm_cmpeq_epi16(smallest, pb), b16, c16));
}

// Paeth on the low eight bytes, where the one-pixel kernels keep their pixels.
struct PaethStep {
    __m128i operator()(__m128i raw, __m128i a, __m128i b, __m128i c) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i nearest =
            paethOfWords(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
        return _mm_add_epi8(raw, _mm_packus_epi16(nearest, zero));
    }
};

struct WidePaethStep {
    __m128i operator()(__m128i raw, __m128i a, __m128i b, __m128i c) const {
        return _mm_add_epi8(raw, paethPrediction(a, b, c));
    }
};

// Four rows that may each have their own filter: every lane takes its row's predictor.
struct MixedStep {
    __m128i sub, up, average, paeth;
    bool anyPaeth;
    explicit MixedStep(const uint8_t filterTypes[4]) {
        auto lanesWith = [filterTypes](uint8_t type) {
            auto lane = [&](int k) { return filterTypes[k] == type ? -1 : 0; };
            return _mm_set_epi32(lane(3), lane(2), lane(1), lane(0));
        };
        sub = lanesWith(kPngSub);
        up = lanesWith(kPngUp);
        average = lanesWith(kPngAverage);
        paeth = lanesWith(kPngPaeth);
        anyPaeth = _mm_movemask_epi8(paeth) != 0;
    }
    __m128i operator()(__m128i raw, __m128i a, __m128i b, __m128i c) const {
        __m128i predicted = _mm_or_si128(_mm_and_si128(sub, a), _mm_and_si128(up, b));
        predicted = _mm_or_si128(predicted, _mm_and_si128(average, averagePrediction(a, b)));
        if (anyPaeth) predicted = select(paeth, paethPrediction(a, b, c), predicted);
        return _mm_add_epi8(raw, predicted);
    }
};

// A block of four steps whose raw bytes are all zero, in a group with Paeth rows, where each Paeth
// lane's pixel to the left equals the one above-left of its next pixel (a == c): Paeth then
// predicts b, as Up does (a == c makes pb zero, and pa = pc; b == c would make a, which is b too),
// and the next step finds a == c again. So such blocks go as Up, Sub, Average and None do, a few
// instructions a step instead of Paeth's long chain; on flat pictures, where rows repeat the rows
// above, that is most blocks (a 4096x4096 screenshot: 790,000 of 1,050,000).
struct ZeroRawShortcut {
    __m128i upLike, sub, average, paeth;
    bool allUpLike, anyAverage;
    explicit ZeroRawShortcut(const uint8_t filterTypes[4]) {
        auto lanesWith = [filterTypes](bool (*wanted)(uint8_t)) {
            auto lane = [&](int k) { return wanted(filterTypes[k]) ? -1 : 0; };
            return _mm_set_epi32(lane(3), lane(2), lane(1), lane(0));
        };
        upLike = lanesWith([](uint8_t type) { return type == kPngUp || type == kPngPaeth; });
        sub = lanesWith([](uint8_t type) { return type == kPngSub; });
        average = lanesWith([](uint8_t type) { return type == kPngAverage; });
        paeth = lanesWith([](uint8_t type) { return type == kPngPaeth; });
        allUpLike = _mm_movemask_epi8(upLike) == 0xFFFF;
        anyAverage = _mm_movemask_epi8(average) != 0;
    }
    // rawBits: the block's raw bytes of all four rows ORed together; a and c of its first step.
    bool applies(__m128i rawBits, __m128i a, __m128i c) const {
        const __m128i unready = _mm_andnot_si128(_mm_cmpeq_epi32(a, c), paeth);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(rawBits, unready), _mm_setzero_si128())) == 0xFFFF;
    }
    // A step with all raw bytes zero.
    __m128i operator()(__m128i, __m128i a, __m128i b, __m128i) const {
        if (allUpLike) return b;
        __m128i predicted = _mm_or_si128(_mm_and_si128(sub, a), _mm_and_si128(upLike, b));
        if (anyAverage) predicted = _mm_or_si128(predicted, _mm_and_si128(average, averagePrediction(a, b)));
        return predicted;
    }
};

// For groups without Paeth rows, whose steps are short anyway.
struct NoShortcut {};

// Four pixels of a row to and from the four 32-bit lanes of a register. kSpan is the bytes a load
// reads and a store writes from the first pixel; beyond the four pixels a store leaves bytes that
// the next pixels of the row overwrite.
struct FourBytePixels {
    static constexpr size_t kBpp = 4, kSpan = 16;
    static __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
};

#if defined(__SSSE3__)
// R, G, B of four pixels to bytes 0-2 of each lane (byte 3 zero), and back.
struct ThreeBytePixels {
    static constexpr size_t kBpp = 3, kSpan = 16;
    static __m128i load(const uint8_t* p) {
        const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
        return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), spread);
    }
    static void store(uint8_t* p, __m128i v) {
        const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(v, pack));
    }
};
#endif

struct TwoBytePixels {
    static constexpr size_t kBpp = 2, kSpan = 8;
    static __m128i load(const uint8_t* p) {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    }
    // Each lane holds a pixel in its low word: words 0, 2, 4 and 6 gathered into the low 8 bytes.
    static void store(uint8_t* p, __m128i v) {
        const __m128i spread = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 2, 0)), _MM_SHUFFLE(3, 3, 2, 0));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi32(spread, _MM_SHUFFLE(3, 3, 2, 0)));
    }
};

struct OneBytePixels {
    static constexpr size_t kBpp = 1, kSpan = 4;
    static __m128i load(const uint8_t* p) {
        const __m128i zero = _mm_setzero_si128();
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(loadWide(p), zero), zero);
    }
    // Each lane holds a byte value: the other three bytes of a lane stay zero through every step.
    static void store(uint8_t* p, __m128i v) {
        const __m128i words = _mm_packs_epi32(v, v);
        storeWide(p, _mm_packus_epi16(words, words));
    }
};

// run(pixels) with a value of the pixel type for pixelBytes (1, 2 and 4; 3 where built with SSSE3),
// its result; false for other sizes.
template <typename Run>
inline bool withPixelsOf(int pixelBytes, Run run) {
    switch (pixelBytes) {
    case 1: return run(OneBytePixels());
    case 2: return run(TwoBytePixels());
#if defined(__SSSE3__)
    case 3: return run(ThreeBytePixels());
#endif
    case 4: return run(FourBytePixels());
    default: return false;
    }
}

// Lane k of step j's register from lane j of v, the other lanes zero.
template <int kLane>
inline __m128i laneToFirst(__m128i v) {
    return _mm_srli_si128(_mm_slli_si128(v, 12 - 4 * kLane), 12);
}

inline void transpose4(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3) {
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
    const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
    r0 = _mm_unpacklo_epi64(t0, t1);
    r1 = _mm_unpackhi_epi64(t0, t1);
    r2 = _mm_unpacklo_epi64(t2, t3);
    r3 = _mm_unpackhi_epi64(t2, t3);
}

// Row k of a group runs kLag pixels behind row k - 1: the pixel above a lane's is then what the
// lane before made kLag steps earlier, and with two the Paeth and Average predictors have their b
// and c a step before they need them, off the chain (with one: a 4096x4096 photo's Average rows
// 10.8 ms, random Paeth rows 29 ns a block of four steps; with two: 7.3 ms, 26 ns).
constexpr size_t kLag = 2;

// The chain's state: a, each lane's pixel made last; made, the one before; b, the pixel above a
// (the next step's c).
struct FourRowChain {
    __m128i a = _mm_setzero_si128(), before = _mm_setzero_si128(), b = _mm_setzero_si128();
    template <typename Step>
    SHADOWKIT_UNFILTER_INLINE __m128i advance(const Step& step, __m128i raw, __m128i above) {
        static_assert(kLag == 2, "the pixel above comes from two steps back");
        const __m128i nextB = _mm_or_si128(_mm_slli_si128(before, 4), above);
        before = a;
        a = step(raw, a, nextB, b);
        b = nextB;
        return a;
    }
};

// Whether lane k is on its row at step t: at pixel t - kLag * k of pixels.
inline bool laneOnRow(size_t t, size_t k, size_t pixels) { return t >= kLag * k && t - kLag * k < pixels; }

// A step where a lane is before or past its row, or too near its end for a whole load or store:
// exactly kBpp bytes per lane.
template <typename Pixels, typename Step>
inline void edgeStepOfFourRows(FourRowChain& chain, const Step& step, size_t t, const uint8_t* const raws[4],
                               const uint8_t* prior, uint8_t* const outs[4], size_t pixels) {
    constexpr size_t kBpp = Pixels::kBpp;
    alignas(16) uint8_t lanes[16] = {};
    for (size_t k = 0; k < 4; ++k)
        if (laneOnRow(t, k, pixels)) std::memcpy(lanes + 4 * k, raws[k] + (t - kLag * k) * kBpp, kBpp);
    const __m128i above = t < pixels ? loadExact(prior + t * kBpp, kBpp) : _mm_setzero_si128();
    __m128i made = chain.advance(step, _mm_load_si128(reinterpret_cast<const __m128i*>(lanes)), above);
    // A lane that has not reached its row yet stays zero: its row's left edge.
    if (t < 3 * kLag) {
        auto reached = [t](size_t k) { return t >= kLag * k ? -1 : 0; };
        made = chain.a = _mm_and_si128(made, _mm_set_epi32(reached(3), reached(2), reached(1), -1));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), made);
    for (size_t k = 0; k < 4; ++k)
        if (laneOnRow(t, k, pixels)) std::memcpy(outs[k] + (t - kLag * k) * kBpp, lanes + 4 * k, kBpp);
}

// Four consecutive rows in the four 32-bit lanes of one register, each row kLag pixels behind the
// one before: lane k works on pixel t - kLag * k at step t, so the pixel above it is what lane
// k - 1 made kLag steps before (that register shifted up a lane; lane 0 takes the prior row's
// pixel), and the one above-left is the previous step's above. One dependency chain then carries
// four rows. The middle of the rows goes four steps at a time: four pixels of each row loaded,
// turned into the four steps' registers, and turned back to be stored; blocks that the shortcut
// covers skip the step's own work.
template <typename Pixels, typename Step, typename Shortcut>
struct FourRowRun {
    static constexpr size_t kBpp = Pixels::kBpp;
    const uint8_t* const* raws;
    const uint8_t* prior;
    uint8_t* const* outs;
    size_t n, pixels;
    Step step;
    Shortcut shortcut;
    size_t& shortcutBlocks;
    FourRowChain chain;
    size_t t = 0;

    FourRowRun(const uint8_t* const raws_[4], const uint8_t* prior_, uint8_t* const outs_[4], size_t n_, Step step_,
               Shortcut shortcut_, size_t& shortcutBlocks_)
        : raws(raws_), prior(prior_), outs(outs_), n(n_), pixels(n_ / kBpp), step(step_), shortcut(shortcut_),
          shortcutBlocks(shortcutBlocks_) {}

    void startEdges() {
        for (; t < 3 * kLag; ++t) edgeStepOfFourRows<Pixels>(chain, step, t, raws, prior, outs, pixels);
    }
    // Row 0 is furthest along, so its span bounds every row's (and the prior row's).
    bool blockFits() const { return t * kBpp + Pixels::kSpan <= n; }
    // The bytes of row 3 made so far.
    size_t lastRowBytesMade() const { return t >= pixels + 3 * kLag ? n : t > 3 * kLag ? (t - 3 * kLag) * kBpp : 0; }
    SHADOWKIT_UNFILTER_INLINE void block() {
        const uint8_t* const starts[4] = {raws[0] + t * kBpp, raws[1] + (t - kLag) * kBpp,
                                          raws[2] + (t - 2 * kLag) * kBpp, raws[3] + (t - 3 * kLag) * kBpp};
        __m128i s0 = Pixels::load(starts[0]), s1 = Pixels::load(starts[1]);
        __m128i s2 = Pixels::load(starts[2]), s3 = Pixels::load(starts[3]);
        const __m128i above = Pixels::load(prior + t * kBpp);
        bool shortcutTaken = false;
        if constexpr (!std::is_same_v<Shortcut, NoShortcut>) {
            const __m128i rawBits = _mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3));
            if (shortcut.applies(rawBits, chain.a, chain.b)) {
                const __m128i none = _mm_setzero_si128();
                s0 = chain.advance(shortcut, none, laneToFirst<0>(above));
                s1 = chain.advance(shortcut, none, laneToFirst<1>(above));
                s2 = chain.advance(shortcut, none, laneToFirst<2>(above));
                s3 = chain.advance(shortcut, none, laneToFirst<3>(above));
                shortcutTaken = true;
                ++shortcutBlocks;
            }
        }
        if (!shortcutTaken) {
            transpose4(s0, s1, s2, s3);
            s0 = chain.advance(step, s0, laneToFirst<0>(above));
            s1 = chain.advance(step, s1, laneToFirst<1>(above));
            s2 = chain.advance(step, s2, laneToFirst<2>(above));
            s3 = chain.advance(step, s3, laneToFirst<3>(above));
        }
        transpose4(s0, s1, s2, s3);
        Pixels::store(outs[0] + t * kBpp, s0);
        Pixels::store(outs[1] + (t - kLag) * kBpp, s1);
        Pixels::store(outs[2] + (t - 2 * kLag) * kBpp, s2);
        Pixels::store(outs[3] + (t - 3 * kLag) * kBpp, s3);
        t += 4;
    }
    SHADOWKIT_UNFILTER_INLINE void finish() {
        while (blockFits()) block();
        for (; t < pixels + 3 * kLag; ++t) edgeStepOfFourRows<Pixels>(chain, step, t, raws, prior, outs, pixels);
    }
};

template <typename Pixels, typename Step, typename Shortcut>
inline void unfilterFourRows(const uint8_t* const raws[4], const uint8_t* prior, uint8_t* const outs[4], size_t n,
                             Step step, Shortcut shortcut, size_t& shortcutBlocks) {
    FourRowRun<Pixels, Step, Shortcut> run(raws, prior, outs, n, step, shortcut, shortcutBlocks);
    run.startEdges();
    run.finish();
}

// Two groups of four rows, the second below the first's last row, in two chains interleaved block
// by block: the second runs kLead steps behind, so that the pixels of the first group's last row
// it reads as its prior row were made and stored blocks before, and the processor overlaps the
// two chains' latencies (each step waits only for its own chain).
template <typename Pixels, typename First, typename Second>
inline void unfilterTwoRuns(First& first, Second& second) {
    constexpr size_t kLead = 16;
    // After the first's block the second's block reads its prior row up to kSpan bytes from its
    // step, kLead + 4 steps behind the first's row 0 and so kLead + 4 - 3 * kLag behind its row 3.
    static_assert((kLead + 4 - 3 * kLag) * Pixels::kBpp >= Pixels::kSpan, "the second run reads made pixels");
    first.startEdges();
    while (first.blockFits() && first.t < 3 * kLag + kLead) first.block();
    const bool together = first.blockFits();
    if (together) {
        second.startEdges();
        while (first.blockFits() && second.blockFits()) {
            first.block();
            second.block();
        }
    }
    first.finish();
    if (!together) second.startEdges();
    second.finish();
}

// Eight consecutive rows as two groups of four interleaved, where both groups run the same kind of
// steps: all Average (photos), all Paeth, or Paeth among other filters (then both as mixed
// steps). False, without writing, for other groups, which go one group after the other.
template <typename Pixels>
inline bool unfilterEightRowsWith(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                                  uint8_t* const outs[8], size_t n, size_t& shortcutBlocks) {
    auto alikeAs = [](const uint8_t* types, uint8_t type) {
        return types[0] == type && types[1] == type && types[2] == type && types[3] == type;
    };
    auto anyPaeth = [](const uint8_t* types) {
        return types[0] == kPngPaeth || types[1] == kPngPaeth || types[2] == kPngPaeth || types[3] == kPngPaeth;
    };
    const uint8_t* second = filterTypes + 4;
    if (alikeAs(filterTypes, kPngAverage) && alikeAs(second, kPngAverage)) {
        const NoShortcut none;
        FourRowRun<Pixels, AverageStep, NoShortcut> a(raws, prior, outs, n, AverageStep(), none, shortcutBlocks);
        FourRowRun<Pixels, AverageStep, NoShortcut> b(raws + 4, outs[3], outs + 4, n, AverageStep(), none,
                                                      shortcutBlocks);
        unfilterTwoRuns<Pixels>(a, b);
        return true;
    }
    if (alikeAs(filterTypes, kPngPaeth) && alikeAs(second, kPngPaeth)) {
        const ZeroRawShortcut shortcut(filterTypes);
        FourRowRun<Pixels, WidePaethStep, ZeroRawShortcut> a(raws, prior, outs, n, WidePaethStep(), shortcut,
                                                             shortcutBlocks);
        FourRowRun<Pixels, WidePaethStep, ZeroRawShortcut> b(raws + 4, outs[3], outs + 4, n, WidePaethStep(),
                                                             shortcut, shortcutBlocks);
        unfilterTwoRuns<Pixels>(a, b);
        return true;
    }
    if (anyPaeth(filterTypes) && anyPaeth(second)) {
        FourRowRun<Pixels, MixedStep, ZeroRawShortcut> a(raws, prior, outs, n, MixedStep(filterTypes),
                                                         ZeroRawShortcut(filterTypes), shortcutBlocks);
        FourRowRun<Pixels, MixedStep, ZeroRawShortcut> b(raws + 4, outs[3], outs + 4, n, MixedStep(second),
                                                         ZeroRawShortcut(second), shortcutBlocks);
        unfilterTwoRuns<Pixels>(a, b);
        return true;
    }
    return false;
}

// shortcutBlocks: incremented for each block of four steps that the shortcut took.
template <typename Pixels>
inline void unfilterFourRowsWith(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior,
                                 uint8_t* const outs[4], size_t n, size_t& shortcutBlocks) {
    const uint8_t first = filterTypes[0];
    const bool alike = filterTypes[1] == first && filterTypes[2] == first && filterTypes[3] == first;
    const NoShortcut none;
    size_t& count = shortcutBlocks;
    if (alike && first == kPngSub) unfilterFourRows<Pixels>(raws, prior, outs, n, SubStep(), none, count);
    else if (alike && first == kPngAverage) unfilterFourRows<Pixels>(raws, prior, outs, n, AverageStep(), none, count);
    else if (alike && first == kPngPaeth)
        unfilterFourRows<Pixels>(raws, prior, outs, n, WidePaethStep(), ZeroRawShortcut(filterTypes), count);
    else if (MixedStep mixed(filterTypes); mixed.anyPaeth)
        unfilterFourRows<Pixels>(raws, prior, outs, n, mixed, ZeroRawShortcut(filterTypes), count);
    else unfilterFourRows<Pixels>(raws, prior, outs, n, mixed, none, count);
}

} // namespace
