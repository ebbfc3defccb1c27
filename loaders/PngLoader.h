#pragma once
// PNG files through libpng: grey and grey+alpha give 1 component, RGB and palette 3, RGBA 4;
// bottom row first.

#include "loaders/ImageDecoding.h"
#include "texture/TextureLoader.h"

class PngLoader : public TextureLoader {
public:
    ~PngLoader() override;
    // Null for a signature mismatch, an unlisted colour type or anything libpng refuses.
    Texture* load(FileData* data) override;
    // What load gives, or why it gives null. Common files take the fast path
    // (loaders/PngFastDecoder.h), every other file libpng's; the results are the same. libpng's
    // lines are printed as load prints them, or captured into the result.
    DecodeResult decode(FileData* data, LibraryLines lines = LibraryLines::printed);
    // The same through libpng alone, for holding the fast path to it.
    DecodeResult decodeWithLibpng(FileData* data, LibraryLines lines = LibraryLines::printed);

private:
    static DecodeResult decodePng(FileData* data, bool fastPathAllowed, LibraryLines lines);
    static DecodeResult decodePngInto(FileData* data, bool fastPathAllowed, std::string* capturedLines);
};
