// The SIMD row unfiltering against the scalar code, on every filter, pixel size and short width,
// for single rows, pairs and groups of four.

#include "loaders/internal/PngUnfilter.h"
#include "loaders/internal/PngUnfilterAvx2.h"
#include "loaders/internal/PngUnfilterSsse3.h"
#if defined(__SSE2__)
#include "loaders/internal/PngUnfilterLanes.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(PngUnfilter, SimdRowsMatchTheScalarCode) {
    std::mt19937 random(5);
    for (int bpp : {1, 2, 3, 4, 6, 8}) {
        for (uint8_t filter = 0; filter <= 4; ++filter) {
            for (size_t pixels = 1; pixels <= 40; ++pixels) {
                const size_t n = pixels * size_t(bpp);
                std::vector<uint8_t> raw(n), prior(n), fast(n), scalar(n);
                for (size_t i = 0; i < n; ++i) raw[i] = uint8_t(random()), prior[i] = uint8_t(random());
                ASSERT_TRUE(unfilterPngRow(filter, raw.data(), prior.data(), fast.data(), n, bpp));
                ASSERT_TRUE(unfilterPngRowScalar(filter, raw.data(), prior.data(), scalar.data(), n, bpp));
                EXPECT_EQ(fast, scalar) << "bpp " << bpp << " filter " << int(filter) << " pixels " << pixels;
            }
        }
    }
}

TEST(PngUnfilter, RowPairsMatchTwoScalarRows) {
    std::mt19937 random(9);
    for (int bpp : {1, 2, 3, 4, 6, 8}) {
        for (uint8_t first = 0; first <= 4; ++first) {
            for (uint8_t second = 0; second <= 4; ++second) {
                for (size_t pixels : {size_t(1), size_t(2), size_t(5), size_t(33)}) {
                    const size_t n = pixels * size_t(bpp);
                    std::vector<uint8_t> rawA(n), rawB(n), prior(n), outA(n), outB(n), refA(n), refB(n);
                    for (size_t i = 0; i < n; ++i) {
                        rawA[i] = uint8_t(random());
                        rawB[i] = uint8_t(random());
                        prior[i] = uint8_t(random());
                    }
                    ASSERT_TRUE(unfilterPngRowPair(first, rawA.data(), second, rawB.data(), prior.data(), outA.data(),
                                                   outB.data(), n, bpp));
                    ASSERT_TRUE(unfilterPngRowScalar(first, rawA.data(), prior.data(), refA.data(), n, bpp));
                    ASSERT_TRUE(unfilterPngRowScalar(second, rawB.data(), refA.data(), refB.data(), n, bpp));
                    EXPECT_EQ(outA, refA) << bpp << " " << int(first) << " " << int(second) << " " << pixels;
                    EXPECT_EQ(outB, refB) << bpp << " " << int(first) << " " << int(second) << " " << pixels;
                }
            }
        }
    }
    std::vector<uint8_t> raw(8, 1), prior(8, 2), outA(8), outB(8);
    EXPECT_FALSE(unfilterPngRowPair(1, raw.data(), 7, raw.data(), prior.data(), outA.data(), outB.data(), 8, 4));
}

// Every combination of four filters (Up and None among them, which the side-by-side chain also
// carries), widths around the chain's ends, each pixel size: the same bytes as four scalar rows.
TEST(PngUnfilter, RowQuadsMatchFourScalarRows) {
    std::mt19937 random(13);
    for (int bpp : {1, 2, 3, 4, 6, 8}) {
        for (int combination = 0; combination < 625; ++combination) {
            uint8_t filters[4];
            for (int k = 0, rest = combination; k < 4; ++k, rest /= 5) filters[k] = uint8_t(rest % 5);
            // Narrow rows take the pairs; from 16 (1-byte) or 96 pixels on, the chain, whose last
            // steps differ with the width modulo 4.
            for (size_t pixels : {1, 2, 3, 5, 16, 17, 18, 19, 31, 96, 97, 98, 99, 131}) {
                const size_t n = pixels * size_t(bpp);
                std::vector<std::vector<uint8_t>> raw(4, std::vector<uint8_t>(n)), out(4), ref(4);
                std::vector<uint8_t> prior(n);
                for (size_t i = 0; i < n; ++i) prior[i] = uint8_t(random());
                for (auto& row : raw)
                    for (uint8_t& byte : row) byte = uint8_t(random());
                // Each row in a buffer of its own and exactly its size, so that a byte read or
                // written beyond a row shows up under the address sanitizer.
                const uint8_t* raws[4];
                uint8_t* outs[4];
                for (int k = 0; k < 4; ++k) {
                    out[k].assign(n, 0xEE);
                    ref[k].assign(n, 0);
                    raws[k] = raw[k].data();
                    outs[k] = out[k].data();
                }
                ASSERT_TRUE(unfilterPngRowQuad(filters, raws, prior.data(), outs, n, bpp));
                for (int k = 0; k < 4; ++k) {
                    const uint8_t* above = k == 0 ? prior.data() : ref[k - 1].data();
                    ASSERT_TRUE(unfilterPngRowScalar(filters[k], raw[k].data(), above, ref[k].data(), n, bpp));
                }
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(out[k], ref[k]) << "bpp " << bpp << " filters " << int(filters[0]) << int(filters[1])
                                              << int(filters[2]) << int(filters[3]) << " pixels " << pixels
                                              << " row " << k;
            }
        }
    }
    std::vector<uint8_t> raw(8, 1), prior(8, 2), out(8, 0);
    const uint8_t* raws[4] = {raw.data(), raw.data(), raw.data(), raw.data()};
    uint8_t* outs[4] = {out.data(), out.data(), out.data(), out.data()};
    const uint8_t badFilters[4] = {3, 3, 3, 5};
    EXPECT_FALSE(unfilterPngRowQuad(badFilters, raws, prior.data(), outs, 8, 4));
}

// A flat picture's rows, as screenshots have them: runs of a few colours, each row mostly the row
// above with a span or two repainted.
std::vector<std::vector<uint8_t>> flatRows(size_t count, size_t pixels, int bpp, std::mt19937& random) {
    const size_t n = pixels * size_t(bpp);
    std::vector<std::vector<uint8_t>> rows(count, std::vector<uint8_t>(n));
    auto paint = [&](std::vector<uint8_t>& row, size_t from, size_t to) {
        const uint8_t colour = uint8_t(random() % 4 * 60);
        for (size_t i = from * size_t(bpp); i < to * size_t(bpp); ++i) row[i] = uint8_t(colour + i % size_t(bpp));
    };
    for (size_t x = 0; x < pixels;) {
        const size_t run = std::min(pixels - x, size_t(1 + random() % 40));
        paint(rows[0], x, x + run);
        x += run;
    }
    for (size_t k = 1; k < count; ++k) {
        rows[k] = rows[k - 1];
        for (uint32_t spans = random() % 3; spans > 0; --spans) {
            const size_t from = random() % pixels;
            paint(rows[k], from, std::min(pixels, from + 1 + random() % 12));
        }
    }
    return rows;
}

// PNG's Paeth predictor as its definition reads: the neighbour nearest a + b - c, ties to a, then b.
int paethOf(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The filtered bytes of a row: each byte less its filter's prediction, as an encoder makes them.
std::vector<uint8_t> filterRow(uint8_t filter, const std::vector<uint8_t>& row, const std::vector<uint8_t>& above,
                               int bpp) {
    std::vector<uint8_t> raw(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        const int a = i >= size_t(bpp) ? row[i - size_t(bpp)] : 0, b = above[i];
        const int c = i >= size_t(bpp) ? above[i - size_t(bpp)] : 0;
        const int predictions[5] = {0, a, b, (a + b) / 2, paethOf(a, b, c)};
        raw[i] = uint8_t(row[i] - predictions[filter]);
    }
    return raw;
}

// kRows rows below a prior row, each filtered with its filter from a flat picture, or random
// bytes; each row in a buffer of its own and exactly its size, so that a byte read or written
// beyond a row shows up under the address sanitizer.
template <size_t kRows>
struct RowsUnderTest {
    std::vector<std::vector<uint8_t>> picture, raw, out, ref;
    const uint8_t* raws[kRows];
    uint8_t* outs[kRows];
    size_t n;
    RowsUnderTest(const uint8_t filters[kRows], size_t pixels, int bpp, bool flat, std::mt19937& random)
        : picture(flatRows(kRows + 1, pixels, bpp, random)), raw(kRows), out(kRows), ref(kRows),
          n(pixels * size_t(bpp)) {
        if (!flat)
            for (uint8_t& byte : picture[0]) byte = uint8_t(random());
        for (size_t k = 0; k < kRows; ++k) {
            raw[k] = filterRow(filters[k], picture[k + 1], picture[k], bpp);
            if (!flat)
                for (uint8_t& byte : raw[k]) byte = uint8_t(random());
            out[k].assign(n, 0xEE);
            raws[k] = raw[k].data();
            outs[k] = out[k].data();
        }
    }
    // The first row that differs from the scalar code's, or -1; for a flat picture the scalar code
    // must give the picture's own rows.
    int firstDifference(const uint8_t filters[kRows], int bpp, bool flat) {
        for (size_t k = 0; k < kRows; ++k) {
            ref[k].assign(n, 0);
            const uint8_t* above = k == 0 ? picture[0].data() : ref[k - 1].data();
            EXPECT_TRUE(unfilterPngRowScalar(filters[k], raw[k].data(), above, ref[k].data(), n, bpp));
            if (flat) {
                EXPECT_EQ(ref[k], picture[k + 1]) << "the encoder here and the scalar code disagree";
            }
        }
        for (size_t k = 0; k < kRows; ++k)
            if (out[k] != ref[k]) return int(k);
        return -1;
    }
};

std::string filtersText(const uint8_t* filters, size_t count) {
    std::string text;
    for (size_t k = 0; k < count; ++k) text += char('0' + filters[k]);
    return text;
}

// An entry point that unfilters four rows: unfilterPngRowQuad and its forms.
using QuadUnfilter = bool (*)(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior,
                              uint8_t* const outs[4], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks);

// The AVX2 kernel called directly, whatever the filters and width (false for other pixel sizes).
bool avx2Kernel(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior, uint8_t* const outs[4],
                size_t rowBytes, int pixelBytes, size_t* shortcutBlocks) {
    return unfilterFourRowsAvx2(filterTypes, raws, prior, outs, rowBytes, pixelBytes, *shortcutBlocks);
}

struct QuadTally {
    std::map<int, size_t> shortcutsByBpp; // blocks the zero-raw shortcut took
    size_t singlePaethShortcuts = 0;      // of them, in groups with one Paeth row, 3- and 4-byte pixels
    std::map<int, size_t> groupsRun;      // groups the entry point took (true)
};

// Every filter mix, pixel size and width around the chain's blocks and ends, flat pictures (raw
// bytes mostly zero) or random bytes: the entry point, where it takes the group, gives the scalar
// code's bytes (and for a flat picture its own pixels) and writes nothing beyond the rows; groups
// without Paeth rows never take the shortcut.
QuadTally checkQuadsAgainstScalar(QuadUnfilter quad, bool flat, uint32_t seed) {
    std::mt19937 random(seed);
    QuadTally tally;
    for (int bpp : {1, 2, 3, 4, 6, 8}) {
        for (int combination = 0; combination < 625; ++combination) {
            uint8_t filters[4];
            for (int k = 0, rest = combination; k < 4; ++k, rest /= 5) filters[k] = uint8_t(rest % 5);
            for (size_t pixels : {1, 2, 3, 5, 6, 7, 16, 17, 31, 95, 96, 97, 98, 99, 131, 300}) {
                RowsUnderTest<4> rows(filters, pixels, bpp, flat, random);
                size_t shortcuts = 0;
                if (!quad(filters, rows.raws, rows.picture[0].data(), rows.outs, rows.n, bpp, &shortcuts)) continue;
                ++tally.groupsRun[bpp];
                if (const int k = rows.firstDifference(filters, bpp, flat); k >= 0) {
                    ADD_FAILURE() << "bpp " << bpp << " filters " << filtersText(filters, 4) << " pixels " << pixels
                                  << " row " << k;
                    return tally;
                }
                tally.shortcutsByBpp[bpp] += shortcuts;
                const int paethRows = (filters[0] == 4) + (filters[1] == 4) + (filters[2] == 4) + (filters[3] == 4);
                if (paethRows == 0) {
                    EXPECT_EQ(shortcuts, 0u);
                }
                if (paethRows == 1 && bpp >= 3) tally.singlePaethShortcuts += shortcuts;
            }
        }
    }
    return tally;
}

// Flat pictures through groups of four rows, with and without AVX2: the scalar code's bytes, and
// groups with Paeth rows take the chain's shortcut for zero blocks (counted), also where only one
// of the four rows is Paeth; 6- and 8-byte pixels have no four-row chain.
TEST(PngUnfilter, FlatRowQuadsTakeTheZeroShortcutAndMatchTheScalarCode) {
    for (QuadUnfilter quad : {&unfilterPngRowQuad, &unfilterPngRowQuadWithoutAvx2}) {
        const QuadTally tally = checkQuadsAgainstScalar(quad, true, 17);
        for (int bpp : {1, 2, 4}) EXPECT_GT(tally.shortcutsByBpp.at(bpp), 1000u) << "bpp " << bpp;
        if (pngSsse3KernelUsable()) {
            EXPECT_GT(tally.shortcutsByBpp.at(3), 1000u);
        }
        EXPECT_GT(tally.singlePaethShortcuts, 100u);
        EXPECT_EQ(tally.shortcutsByBpp.at(6) + tally.shortcutsByBpp.at(8), 0u);
    }
}

// Processors without AVX2 run other kernels: theirs against the scalar code on random rows too.
TEST(PngUnfilter, RowQuadsWithoutAvx2MatchFourScalarRows) {
    const QuadTally tally = checkQuadsAgainstScalar(&unfilterPngRowQuadWithoutAvx2, false, 19);
    EXPECT_EQ(tally.groupsRun.at(3), 625u * 16);
}

// The AVX2 kernel directly, on every filter mix and width, random and flat rows: it runs for 1 to
// 4 bytes per pixel wherever the processor has AVX2, and its shortcut runs on flat rows.
TEST(PngUnfilter, TheAvx2KernelMatchesTheScalarCode) {
#if defined(__x86_64__) && defined(__GNUC__)
    EXPECT_EQ(pngAvx2KernelUsable(), bool(__builtin_cpu_supports("avx2")));
#endif
    if (!pngAvx2KernelUsable()) GTEST_SKIP() << "no AVX2 here";
    const QuadTally randomTally = checkQuadsAgainstScalar(&avx2Kernel, false, 23);
    const QuadTally flatTally = checkQuadsAgainstScalar(&avx2Kernel, true, 29);
    for (int bpp : {1, 2, 3, 4}) {
        EXPECT_EQ(randomTally.groupsRun.at(bpp), 625u * 16) << "bpp " << bpp;
        EXPECT_GT(flatTally.shortcutsByBpp.at(bpp), 1000u) << "bpp " << bpp;
    }
    EXPECT_EQ(randomTally.groupsRun.count(6) + randomTally.groupsRun.count(8), 0u);
}

// An entry point that unfilters eight rows: unfilterPngRowOctet, its form without AVX2, or a
// kernel called directly (false where it does not interleave the two groups).
using OctetUnfilter = bool (*)(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                               uint8_t* const outs[8], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks);

bool avx2EightRows(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                   uint8_t* const outs[8], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks) {
    return unfilterEightRowsAvx2(filterTypes, raws, prior, outs, rowBytes, pixelBytes, *shortcutBlocks);
}

bool ssse3EightRows(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                    uint8_t* const outs[8], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks) {
    return pixelBytes == 3 &&
           unfilterEightRowsOfThreeBytesSsse3(filterTypes, raws, prior, outs, rowBytes, *shortcutBlocks);
}

// Groups of four filters: each alike, Paeth among others, and mixes without Paeth.
const uint8_t kGroupMixes[][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4},
                                  {4, 2, 2, 2}, {2, 4, 4, 1}, {4, 4, 3, 1}, {3, 4, 0, 4}, {1, 3, 3, 3},
                                  {2, 1, 2, 3}, {3, 3, 3, 1}};

// Every pair of those mixes, pixel sizes and widths around the chain's blocks, its ends and the
// second chain's lead, flat or random rows, each in a buffer of its own: the scalar code's bytes
// wherever the entry point takes the rows; the pairs it took, by the first group's mix.
std::map<std::pair<int, int>, size_t> checkOctetsAgainstScalar(OctetUnfilter octet, bool flat, uint32_t seed) {
    std::mt19937 random(seed);
    std::map<std::pair<int, int>, size_t> taken; // (bpp, pixels) -> pairs taken
    for (int bpp : {1, 2, 3, 4, 6, 8}) {
        for (const auto& first : kGroupMixes) {
            for (const auto& second : kGroupMixes) {
                uint8_t filters[8];
                std::copy(first, first + 4, filters);
                std::copy(second, second + 4, filters + 4);
                for (size_t pixels : {1, 5, 7, 17, 31, 95, 96, 97, 98, 99, 131, 300}) {
                    RowsUnderTest<8> rows(filters, pixels, bpp, flat, random);
                    size_t shortcuts = 0;
                    if (!octet(filters, rows.raws, rows.picture[0].data(), rows.outs, rows.n, bpp, &shortcuts))
                        continue;
                    ++taken[{bpp, int(pixels)}];
                    if (const int k = rows.firstDifference(filters, bpp, flat); k >= 0) {
                        ADD_FAILURE() << "bpp " << bpp << " filters " << filtersText(filters, 8) << " pixels "
                                      << pixels << " row " << k;
                        return taken;
                    }
                }
            }
        }
    }
    return taken;
}

// Eight rows through the public entry points, with and without AVX2, flat and random.
TEST(PngUnfilter, RowOctetsMatchEightScalarRows) {
    for (OctetUnfilter octet : {&unfilterPngRowOctet, &unfilterPngRowOctetWithoutAvx2}) {
        for (bool flat : {false, true}) {
            const auto taken = checkOctetsAgainstScalar(octet, flat, flat ? 31 : 37);
            EXPECT_EQ(taken.at({3, 300}), 12u * 12u) << "every pair of groups is taken";
        }
    }
    std::vector<uint8_t> raw(8, 1), prior(8, 2), out(8, 0);
    const uint8_t* raws[8];
    uint8_t* outs[8];
    for (int k = 0; k < 8; ++k) raws[k] = raw.data(), outs[k] = out.data();
    const uint8_t badFilters[8] = {3, 3, 3, 3, 3, 3, 3, 5};
    EXPECT_FALSE(unfilterPngRowOctet(badFilters, raws, prior.data(), outs, 8, 4));
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0));
}

// The kernels that interleave two chains, called directly: they run (true) for wide rows whose two
// groups share a kind of steps (both all Average, both all Paeth, both with Paeth among others),
// for 1 to 4 bytes per pixel with AVX2 and 3 with SSSE3, and give the scalar code's bytes.
TEST(PngUnfilter, InterleavedChainsRunAndMatchTheScalarCode) {
    auto interleavable = [](const uint8_t* group) {
        return std::count(group, group + 4, 3) == 4 || std::count(group, group + 4, 4) > 0;
    };
    size_t interleavablePairs = 0;
    for (const auto& first : kGroupMixes)
        for (const auto& second : kGroupMixes)
            interleavablePairs += interleavable(first) && interleavable(second) &&
                                  (std::count(first, first + 4, 3) == 4) == (std::count(second, second + 4, 3) == 4);
    std::vector<std::pair<OctetUnfilter, std::vector<int>>> kernels;
    if (pngAvx2KernelUsable()) kernels.push_back({&avx2EightRows, {1, 2, 3, 4}});
    if (pngSsse3KernelUsable()) kernels.push_back({&ssse3EightRows, {3}});
    if (kernels.empty()) GTEST_SKIP() << "neither AVX2 nor SSSE3 here";
    for (const auto& [kernel, sizes] : kernels) {
        for (bool flat : {false, true}) {
            const auto taken = checkOctetsAgainstScalar(kernel, flat, flat ? 41 : 43);
            for (int bpp : sizes) EXPECT_EQ(taken.at({bpp, 300}), interleavablePairs) << "bpp " << bpp;
            for (int bpp : {6, 8}) EXPECT_EQ(taken.count({bpp, 300}), 0u);
        }
    }
}

// The 3-byte kernel needs its own build flags; without them RGB rows would silently fall back to
// the slower pairs.
TEST(PngUnfilter, TheSsse3KernelIsBuiltWhereTheProcessorHasIt) {
#if defined(__x86_64__) && defined(__GNUC__)
    EXPECT_EQ(pngSsse3KernelUsable(), bool(__builtin_cpu_supports("ssse3")));
#else
    GTEST_SKIP() << "not an x86-64 build";
#endif
}

TEST(PngUnfilter, UndefinedFilterTypesAreRefused) {
    std::vector<uint8_t> raw(12, 1), prior(12, 2), out(12, 0);
    for (int filter = 5; filter < 256; ++filter) {
        EXPECT_FALSE(unfilterPngRow(uint8_t(filter), raw.data(), prior.data(), out.data(), 12, 4)) << filter;
        EXPECT_FALSE(unfilterPngRowScalar(uint8_t(filter), raw.data(), prior.data(), out.data(), 12, 4)) << filter;
    }
}

// The Paeth and Average predictors at the corners of their arithmetic: every a, b, c of one byte.
TEST(PngUnfilter, PaethAndAverageOverEveryNeighbourTriple) {
    for (uint8_t filter : {uint8_t(3), uint8_t(4)}) {
        for (int c = 0; c < 256; c += 5) {
            std::vector<uint8_t> raw(2 * 4 * 256, 0), prior(2 * 4 * 256), fast(raw.size()), scalar(raw.size());
            // Pixel pairs: the first sets a (its own raw byte), the second is predicted from a, b, c.
            for (int b = 0; b < 256; ++b) {
                for (int k = 0; k < 4; ++k) {
                    raw[8 * b + k] = uint8_t(b * 7 + k * 61);
                    prior[8 * b + k] = uint8_t(c);
                    prior[8 * b + 4 + k] = uint8_t(b);
                }
            }
            ASSERT_TRUE(unfilterPngRow(filter, raw.data(), prior.data(), fast.data(), raw.size(), 4));
            ASSERT_TRUE(unfilterPngRowScalar(filter, raw.data(), prior.data(), scalar.data(), raw.size(), 4));
            EXPECT_EQ(fast, scalar) << "filter " << int(filter) << " c " << c;
        }
    }
}

// The four-row chain's byte-wise Paeth and Average predictors, whose comparisons work without
// widening, against the definitions on every neighbour triple; and the zero-raw shortcut's premise:
// with a == c, Paeth predicts b, so a zero raw byte makes the pixel above.
TEST(PngUnfilter, ChainPredictorsOverEveryNeighbourTriple) {
#if defined(__SSE2__)
    alignas(16) uint8_t as[16], bs[16], cs[16], paeth[16], average[16];
    size_t paethWrong = 0, averageWrong = 0, checked = 0;
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            for (int firstB = 0; firstB < 256; firstB += 16) {
                for (int i = 0; i < 16; ++i) as[i] = uint8_t(a), bs[i] = uint8_t(firstB + i), cs[i] = uint8_t(c);
                const __m128i va = _mm_load_si128(reinterpret_cast<const __m128i*>(as));
                const __m128i vb = _mm_load_si128(reinterpret_cast<const __m128i*>(bs));
                const __m128i vc = _mm_load_si128(reinterpret_cast<const __m128i*>(cs));
                _mm_store_si128(reinterpret_cast<__m128i*>(paeth), paethPrediction(va, vb, vc));
                _mm_store_si128(reinterpret_cast<__m128i*>(average), averagePrediction(va, vb));
                for (int i = 0; i < 16; ++i) {
                    const int b = firstB + i;
                    paethWrong += paeth[i] != paethOf(a, b, c) ? 1 : 0;
                    if (c == 0) averageWrong += average[i] != (a + b) / 2 ? 1 : 0;
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 256u * 256u * 256u);
    EXPECT_EQ(paethWrong, 0u);
    EXPECT_EQ(averageWrong, 0u);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) ASSERT_EQ(paethOf(a, b, a), b) << "a " << a << " b " << b;
#else
    GTEST_SKIP() << "no SSE2 here";
#endif
}

} // namespace
