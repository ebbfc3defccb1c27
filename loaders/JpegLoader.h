#pragma once
// JPEG files through libjpeg: a 3-component image, bottom row first.

#include "loaders/ImageDecoding.h"
#include "texture/TextureLoader.h"

class JpegLoader : public TextureLoader {
public:
    ~JpegLoader() override;
    // Colour and greyscale files both give R, G, B; null for anything the library refuses.
    Texture* load(FileData* data) override;
    // What load gives, or why it gives null; the library's warnings printed as load prints
    // them, or captured into the result.
    DecodeResult decode(FileData* data, LibraryLines lines = LibraryLines::printed);

private:
    static DecodeResult decodeInto(FileData* data, std::string* capturedLines);
};
