#pragma once
// How large an image a PNG file of a given size may make. Shared by every PNG decoding path, so
// that each refuses a file too short for its image before the image is allocated.

#include <cstddef>
#include <cstdint>

// Deflate cannot expand one byte into more than 1032; the allowance covers zlib's framing.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kDeflateAllowance = 64 * 1024;
// What the stored bits may widen into: the output of low bit depths and palettes is up to 24
// times their stored bits (1-bit palette indices become 3-byte pixels), so the image, not only the
// stored data, is held to the file. Images up to kSmallImageBytes are always allowed: a blank
// scanned page of 1-bit pixels compresses beyond any ratio that holds for larger images.
constexpr uint64_t kMaxImageBytesPerFileByte = 4096;
constexpr uint64_t kSmallImageBytes = uint64_t(32) << 20;

// False when the file cannot hold the stored samples of width x height pixels of
// storedBitsPerPixel (channels x bit depth) even at deflate's best ratio, or when the image of
// imageComponents bytes per pixel that they become would exceed what a file of that size may make.
inline bool pngFileCanHoldImage(uint32_t width, uint32_t height, uint32_t storedBitsPerPixel,
                                uint32_t imageComponents, size_t fileBytes) {
    const uint64_t pixels = uint64_t(width) * height;
    const uint64_t storedBytes = pixels * storedBitsPerPixel / 8;
    if (storedBytes > uint64_t(fileBytes) * kMaxDeflateRatio + kDeflateAllowance) return false;
    const uint64_t imageBytes = pixels * imageComponents;
    return imageBytes <= kSmallImageBytes || imageBytes <= uint64_t(fileBytes) * kMaxImageBytesPerFileByte;
}
