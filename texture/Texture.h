#pragma once
// Images in memory in the form OpenGL takes them: uncompressed 8-bit pixels or S3TC blocks.

#include <cstdint>

class Texture {
public:
    Texture() = default;
    // Allocates width * height * numComponents * depth bytes (null data when that fails).
    Texture(int32_t width, int32_t height, int32_t numComponents, int32_t depth);
    virtual ~Texture();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Specifies the image into the texture object bound to target (with a GLU-built chain when
    // mipmap); true, or false without a GL call when there are no pixels. A core-profile
    // context gets sized formats and a generated chain instead (see TextureProfile.h), and
    // false without a GL call for a component count other than 1, 3 or 4.
    virtual bool upload(uint32_t target, bool mipmap);

    uint8_t* getData() const { return data; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    int32_t getNumComponents() const { return numComponents; }
    int32_t getFormat() const { return format; }
    bool isCompressed() const { return compressed; }
    // Mip levels held in data: 1 for a plain image; a compressed file's own count (may be 0).
    int32_t getNumLevels() const { return numLevels; }

    // Stores row `row` from `width` pixels of 4 bytes R, G, B, A.
    void setRow(int32_t row, const uint8_t* pixels);

protected:
    int32_t width = 0;
    int32_t height = 0;
    int32_t numComponents = 0;
    int32_t depth = 0;
    int32_t format = 0;
    uint8_t* data = nullptr;
    int32_t numLevels = 0;
    bool compressed = false;

    friend class TextureInspector; // tests read depth and numLevels
};

class CompressedTexture : public Texture {
public:
    CompressedTexture(int32_t width, int32_t height, int32_t numComponents, int32_t format,
                      int32_t numLevels, int32_t dataSize);
    ~CompressedTexture() override;

    // Specifies numLevels levels (with mipmap; level 0 only without); false, with no GL call,
    // when the driver has no compressed entry point or the buffer does not hold those levels
    // (in a core-profile context also without GL_EXT_texture_compression_s3tc).
    bool upload(uint32_t target, bool mipmap) override;

private:
    // Bytes allocated in data: an upload never reads past them.
    int32_t dataSize = 0;
};

// Bytes of one level of w x h pixels in 4x4 blocks of the given compressed format (8-byte blocks
// for the two DXT1 formats, 16 otherwise); -1 for a negative dimension or a size beyond 32 bits.
int32_t compressedLevelSize(int32_t format, int32_t w, int32_t h);
