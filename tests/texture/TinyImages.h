#pragma once
// Tiny image files for the texture-object tests: a trivial format of the tests' own, read by a
// loader registered before the defaults, and DDS cube maps built byte by byte.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/FileData.h"
#include "support/LittleEndian.h"
#include "texture/LoaderRegistry.h"
#include "texture/Texture.h"

namespace tiny {

// "TI", width, height, components, then the pixel rows.
inline std::string imageFile(int width, int height, int components, const std::vector<uint8_t>& pixels) {
    std::string bytes = "TI";
    bytes += static_cast<char>(width);
    bytes += static_cast<char>(height);
    bytes += static_cast<char>(components);
    bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return bytes;
}

// Pixels whose every byte differs from its neighbours, so that a misplaced row shows.
inline std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 11);
    return bytes;
}

class TinyLoader : public TextureLoader {
public:
    Texture* load(FileData* data) override {
        const uint8_t* bytes = data->getPtr(0);
        if (data->getLength() < 5 || bytes[0] != 'T' || bytes[1] != 'I') return nullptr;
        const int width = bytes[2], height = bytes[3], components = bytes[4];
        if (data->getLength() != 5 + width * height * components) return nullptr;
        auto* image = new Texture(width, height, components, 1);
        if (image->getData() == nullptr) {
            delete image;
            return nullptr;
        }
        std::memcpy(image->getData(), bytes + 5, static_cast<size_t>(width * height * components));
        return image;
    }
};

// Registers the tiny format under the extension (before the defaults, so it may take "bmp");
// the table owns the loader it keeps.
inline void registerTinyLoader(const char* extension) {
    auto* loader = new TinyLoader;
    if (!registerLoader(extension, loader)) delete loader;
}

using littleendian::put32;

// caps2 bits of the faces +X, -X, +Y, -Y, +Z, -Z.
constexpr uint32_t kFaceBits[6] = {0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};

// A DXT1 DDS file of width x height with `levels` stored levels; with faceMask (bit i = face i)
// a cube map holding those faces. Face f's blocks are all the byte 0x10 * (f + 1) + level.
inline std::string ddsDxt1(uint32_t width, uint32_t height, uint32_t levels, unsigned faceMask) {
    std::string bytes(128, '\0');
    std::memcpy(&bytes[0], "DDS ", 4);
    put32(bytes, 4, 124);
    put32(bytes, 8, 0x1 | 0x2 | 0x4 | 0x1000 | (levels > 1 ? 0x20000 : 0)); // caps, size, format
    put32(bytes, 12, height);
    put32(bytes, 16, width);
    put32(bytes, 28, levels);
    put32(bytes, 76, 32);
    put32(bytes, 80, 0x4); // FourCC
    std::memcpy(&bytes[84], "DXT1", 4);
    put32(bytes, 108, 0x1000 | 0x8 | (levels > 1 ? 0x400000 : 0)); // texture, complex, mipmap
    uint32_t caps2 = faceMask != 0 ? 0x200 : 0;
    for (int face = 0; face < 6; ++face)
        if (faceMask & (1u << face)) caps2 |= kFaceBits[face];
    put32(bytes, 112, caps2);
    const int faces = faceMask != 0 ? __builtin_popcount(faceMask) : 1;
    for (int stored = 0, face = 0; stored < faces; ++face) {
        if (faceMask != 0 && !(faceMask & (1u << face))) continue;
        uint32_t w = width, h = height;
        for (uint32_t level = 0; level < levels; ++level) {
            const size_t size = ((w + 3) / 4) * ((h + 3) / 4) * 8;
            bytes.append(size, static_cast<char>(0x10 * (face + 1) + level));
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        ++stored;
    }
    return bytes;
}

} // namespace tiny
