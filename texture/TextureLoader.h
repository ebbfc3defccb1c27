#pragma once
// The interface of an image decoder: file bytes in, a new image (owned by the caller) out.

class FileData;
class Texture;

class TextureLoader {
public:
    virtual ~TextureLoader() {}
    // A new Texture or CompressedTexture, or null when the bytes are not an image it decodes.
    // The loader reads the data; it neither keeps nor destroys it. A registered loader is
    // asked from every thread that decodes, possibly at once: it must keep no state between
    // calls, or guard it (the kit's loaders keep none).
    virtual Texture* load(FileData* data) = 0;
};
