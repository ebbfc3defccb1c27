#pragma once
// Reversing PNG's per-row filters (None, Sub, Up, Average, Paeth) for rows of any pixel size (1
// to 8 bytes; packed samples count as 1). The filters that look left use SSE2 where the machine
// has it (every x86-64): rows of 3, 4, 6 and 8 bytes per pixel alone or in pairs, and groups of
// four rows of 1, 2, 3 and 4 bytes per pixel side by side in one chain of SIMD steps, each row two
// pixels behind the row above (so a step waits only for the pixel to its left), built with SSSE3
// for 3-byte pixels and with AVX2 for all four sizes, each chosen when the processor has it. In a
// group with Paeth rows, blocks of four steps whose raw bytes are all zero go as Up wherever Paeth
// is sure to predict the pixel above, which flat pictures (screenshots) have most of. Eight rows
// can run as two such chains interleaved, whose latencies the processor overlaps. The Up filter
// and plain copies are built for AVX2 too and chosen at load time; everything else is the scalar
// code, which is also the reference the tests hold the fast code to.

#include <cstddef>
#include <cstdint>

// The filter types a row may carry; a byte beyond kPngPaeth is not a filter.
enum PngFilterType : uint8_t { kPngNone = 0, kPngSub = 1, kPngUp = 2, kPngAverage = 3, kPngPaeth = 4 };

// Writes the row's pixel bytes to out from its filtered bytes raw (the row without its filter
// byte), given the row above, already unfiltered (all zeros for the first row). Nothing beyond
// rowBytes is read or written; out, prior and raw do not overlap. False for a filter type beyond
// 4, which PNG does not define.
bool unfilterPngRow(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t rowBytes,
                    int pixelBytes);

// The same with the scalar code alone.
bool unfilterPngRowScalar(uint8_t filterType, const uint8_t* raw, const uint8_t* prior, uint8_t* out,
                          size_t rowBytes, int pixelBytes);

// Two consecutive rows: A below prior, B below A. The same as two unfilterPngRow calls; rows
// that both look left (Sub, Average, Paeth) of 3 to 8 bytes per pixel are interleaved.
bool unfilterPngRowPair(uint8_t filterA, const uint8_t* rawA, uint8_t filterB, const uint8_t* rawB,
                        const uint8_t* prior, uint8_t* outA, uint8_t* outB, size_t rowBytes, int pixelBytes);

// Four consecutive rows, each below the one before it and the first below prior: the same as four
// unfilterPngRow calls. When enough of them look left and the rows are not narrow, the four run
// side by side, two pixels apart, in one chain of SIMD steps. False when a filter type is beyond 4
// (nothing is written then). shortcutBlocks, when given, is increased by the blocks of four
// steps that the chain took the short way (raw bytes all zero in a group with Paeth rows).
bool unfilterPngRowQuad(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior,
                        uint8_t* const outs[4], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks = nullptr);

// Eight consecutive rows, each below the one before it and the first below prior: the same as two
// unfilterPngRowQuad calls. Where both groups of four take the chain with the same kind of steps
// (all Average, all Paeth, or Paeth among other filters), the two chains run interleaved, the
// second some pixels behind the first, so that the processor overlaps their latencies. False when
// a filter type is beyond 4 (nothing is written then).
bool unfilterPngRowOctet(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                         uint8_t* const outs[8], size_t rowBytes, int pixelBytes, size_t* shortcutBlocks = nullptr);

// The same as unfilterPngRowQuad and unfilterPngRowOctet with the SSE2 and SSSE3 code alone, as a
// processor without AVX2 runs them: for the tests, on processors that have it.
bool unfilterPngRowQuadWithoutAvx2(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior,
                                   uint8_t* const outs[4], size_t rowBytes, int pixelBytes,
                                   size_t* shortcutBlocks = nullptr);
bool unfilterPngRowOctetWithoutAvx2(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                                    uint8_t* const outs[8], size_t rowBytes, int pixelBytes,
                                    size_t* shortcutBlocks = nullptr);
