#pragma once
// The four-row unfiltering of 3-byte pixels with SSSE3, whose byte shuffle spreads four packed
// pixels over four 32-bit lanes in one instruction. Built with SSSE3 on x86-64 only; the caller
// asks the processor first.

#include <cstddef>
#include <cstdint>

// Whether the kernels below were built for SSSE3 (x86-64), as kPngAvx2KernelsBuilt.
extern const bool kPngSsse3KernelsBuilt;

// True when this processor has SSSE3 and the kernel was built for it; baseline code, as
// pngAvx2KernelUsable.
bool pngSsse3KernelUsable();

// As unfilterPngRowQuad for rows of 3-byte pixels whose filter types are all defined, on the
// side-by-side chain, adding to shortcutBlocks the blocks its zero-raw shortcut took; false,
// without writing, when the kernel was not built.
bool unfilterFourRowsOfThreeBytesSsse3(const uint8_t filterTypes[4], const uint8_t* const raws[4],
                                       const uint8_t* prior, uint8_t* const outs[4], size_t rowBytes,
                                       size_t& shortcutBlocks);

// The same for eight rows of 3-byte pixels, as unfilterEightRowsAvx2.
bool unfilterEightRowsOfThreeBytesSsse3(const uint8_t filterTypes[8], const uint8_t* const raws[8],
                                        const uint8_t* prior, uint8_t* const outs[8], size_t rowBytes,
                                        size_t& shortcutBlocks);
