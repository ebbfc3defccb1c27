#pragma once
// Byte-built image files for the loader tests: little-endian writers, loading from memory and
// reading pixels back.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "files/FileData.h"
#include "loaders/ImageDecoding.h"
#include "support/LittleEndian.h"
#include "support/RefusalPrinting.h"
#include "texture/Texture.h"
#include "texture/TextureLoader.h"

namespace fixture {

using Bytes = std::vector<uint8_t>;

inline void write8(Bytes& out, uint32_t value) { littleendian::put8(out, value); }
inline void write16(Bytes& out, uint32_t value) { littleendian::put16(out, value); }
inline void write32(Bytes& out, uint32_t value) { littleendian::put32(out, value); }
inline void append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) write8(out, uint32_t(b));
}
inline void append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// A FileData over a C-heap copy of the bytes, as the file sources hand them over.
inline std::unique_ptr<FileData> fileOf(const Bytes& bytes, size_t length) {
    return copyToFileData(bytes.data(), length);
}

inline std::unique_ptr<Texture> load(TextureLoader& loader, const Bytes& bytes, size_t length) {
    std::unique_ptr<FileData> file = fileOf(bytes, length);
    return std::unique_ptr<Texture>(loader.load(file.get()));
}
inline std::unique_ptr<Texture> load(TextureLoader& loader, const Bytes& bytes) {
    return load(loader, bytes, bytes.size());
}

// What the loader's decode says of the first length bytes (any of the kit's loaders).
template <class Loader>
DecodeResult decode(Loader& loader, const Bytes& bytes, size_t length) {
    std::unique_ptr<FileData> file = fileOf(bytes, length);
    return loader.decode(file.get());
}
template <class Loader>
DecodeResult decode(Loader& loader, const Bytes& bytes) {
    return decode(loader, bytes, bytes.size());
}
template <class Loader>
ImageRefusal refusalOf(Loader& loader, const Bytes& bytes) {
    return decode(loader, bytes).refusal;
}

// The components of pixel (x, row) of an uncompressed image.
inline Bytes pixelAt(const Texture& image, int x, int row) {
    const int n = image.getNumComponents();
    const uint8_t* p = image.getData() + (size_t(row) * image.getWidth() + x) * n;
    return Bytes(p, p + n);
}

// Every pixel of a row, components one after another.
inline Bytes rowAt(const Texture& image, int row) {
    const size_t rowBytes = size_t(image.getWidth()) * image.getNumComponents();
    const uint8_t* p = image.getData() + size_t(row) * rowBytes;
    return Bytes(p, p + rowBytes);
}

} // namespace fixture
