#pragma once
// The four-row unfiltering built with AVX2 (three-operand instructions, byte blends), which
// shortens each step of the chain. Built with AVX2 on x86-64 only; the caller asks the
// processor first.

#include <cstddef>
#include <cstdint>

// Whether the kernels below were built for AVX2 (x86-64): a constant, not a function, so that
// asking runs nothing built for AVX2.
extern const bool kPngAvx2KernelsBuilt;

// True when this processor has AVX2 and the kernel was built for it. Defined with the baseline
// code: a processor without AVX2 must not run anything from the AVX2 file, whose every function
// the compiler may fill with AVX2 instructions.
bool pngAvx2KernelUsable();

// As unfilterPngRowQuad for rows of 1 to 4 bytes per pixel whose filter types are all defined, on
// the side-by-side chain, adding to shortcutBlocks the blocks its zero-raw shortcut took; false,
// without writing, for other pixel sizes or when the kernel was not built.
bool unfilterFourRowsAvx2(const uint8_t filterTypes[4], const uint8_t* const raws[4], const uint8_t* prior,
                          uint8_t* const outs[4], size_t rowBytes, int pixelBytes, size_t& shortcutBlocks);

// As unfilterPngRowOctet for rows of 1 to 4 bytes per pixel whose filter types are all defined,
// both groups on the chain: the two chains interleaved where the groups run the same kind of
// steps (true); false, without writing, otherwise.
bool unfilterEightRowsAvx2(const uint8_t filterTypes[8], const uint8_t* const raws[8], const uint8_t* prior,
                           uint8_t* const outs[8], size_t rowBytes, int pixelBytes, size_t& shortcutBlocks);
