#pragma once
// Byte-built TGA files for the TGA loader tests.

#include <cstdint>
#include <memory>

#include "loaders/TgaLoader.h"
#include "support/FixtureBytes.h"

namespace fixture {

struct TgaFile {
    Bytes id;
    int colourMapType = 0;
    int imageType = 2;
    int firstEntry = 0;
    int mapLength = -1; // -1: the entries in colourMap
    int entrySize = 0;
    int width = 1;
    int height = 1;
    int pixelDepth = 24;
    int descriptor = 0;
    Bytes colourMap; // stored entries, as bytes
    Bytes pixels;
    int idLength = -1; // -1: id.size()

    Bytes bytes() const {
        const int entryBytes = (entrySize + 7) / 8;
        Bytes out;
        write8(out, uint32_t(idLength >= 0 ? idLength : int(id.size())));
        write8(out, uint32_t(colourMapType));
        write8(out, uint32_t(imageType));
        write16(out, uint32_t(firstEntry));
        write16(out, uint32_t(mapLength >= 0 ? mapLength : (entryBytes ? int(colourMap.size()) / entryBytes : 0)));
        write8(out, uint32_t(entrySize));
        write16(out, 0);
        write16(out, 0);
        write16(out, uint32_t(width));
        write16(out, uint32_t(height));
        write8(out, uint32_t(pixelDepth));
        write8(out, uint32_t(descriptor));
        append(out, id);
        append(out, colourMap);
        append(out, pixels);
        return out;
    }
};

// The file decoded by a fresh TgaLoader.
inline std::unique_ptr<Texture> loadTga(const TgaFile& file) {
    TgaLoader loader;
    return load(loader, file.bytes());
}

// Why a fresh TgaLoader refuses the file (none when it decodes it).
inline ImageRefusal tgaRefusal(const TgaFile& file) {
    TgaLoader loader;
    return refusalOf(loader, file.bytes());
}

} // namespace fixture
