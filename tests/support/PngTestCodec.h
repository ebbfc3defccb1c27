/*
 * Turns raw samples into a PNG held in a byte vector, takes such a file apart into chunks and
 * reassembles it, and decodes it into pixels to compare against. The encoder writes through a
 * libpng callback that appends to the vector. Chunk edits rest on one walk over the file, which
 * yields offsets and lengths, and copy whole chunks by them. The reference decode strips chunks
 * with that same code, then reads the result once for 8-bit output and a second time for 16-bit
 * files. Functions share no state and leave the file they are given unchanged.
 */
#pragma once
// Test-side PNG encoding with libpng, byte-level chunk helpers and the simplified-API reference.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace pngtest {

struct Format {
    int colorType;
    int bitDepth;
    bool interlaced;
};

// Palette images fall under the default with plain grey: each pixel is a single index, whatever
// the palette holds.
inline int channelsOf(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

struct Extras {
    // Needed for colour type 3, which libpng refuses to write without a palette.
    std::vector<png_color> palette;
    // May be shorter than the palette; entries past its end count as opaque.
    std::vector<uint8_t> paletteAlpha; // tRNS of a palette image
    bool filterNone = false;           // unfiltered rows
    int compressionLevel = -1;         // zlib's level, -1 for libpng's default
    bool allowBadIndices = false;      // palette indices past the palette are written as given
};

// The io pointer is the vector that encode registered, so that vector has to outlive all writing.
inline void appendBytes(png_structp png, png_bytep bytes, size_t length) {
    auto* file = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    file->insert(file->end(), bytes, bytes + length);
}

// Passed instead of null because libpng would then use its default flush, which takes the io
// pointer for a FILE*.
inline void flushNothing(png_structp) {}

// samples: top-down, channelsOf(colorType) values per pixel, each below 2^bitDepth (palette
// indices for type 3).
inline std::vector<uint8_t> encode(const Format& format, uint32_t width, uint32_t height,
                                   const std::vector<uint16_t>& samples, const Extras& extras = {}) {
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, appendBytes, flushNothing);
    png_set_IHDR(png, info, width, height, format.bitDepth, format.colorType,
                 format.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!extras.palette.empty())
        png_set_PLTE(png, info, extras.palette.data(), int(extras.palette.size()));
    if (!extras.paletteAlpha.empty())
        png_set_tRNS(png, info, extras.paletteAlpha.data(), int(extras.paletteAlpha.size()), nullptr);
    if (extras.filterNone) png_set_filter(png, 0, PNG_FILTER_NONE);
    // Level 0 is a real setting (stored, not compressed), so only negative values mean "leave the
    // default".
    if (extras.compressionLevel >= 0) png_set_compression_level(png, extras.compressionLevel);
    if (extras.allowBadIndices) png_set_check_for_invalid_index(png, 1);
    // Writes the signature and the header chunks, so the palette, transparency and IHDR settings
    // have to be made before this call.
    png_write_info(png, info);
    // The rows built below hold one sample per byte even at depths 1, 2 and 4; libpng packs them
    // while writing. At depth 1, 16 samples in 16 bytes become 2 bytes in the file.
    if (format.bitDepth < 8) png_set_packing(png);

    const int channels = channelsOf(format.colorType);
    const size_t sampleBytes = format.bitDepth == 16 ? 2 : 1;
    const size_t rowSamples = size_t(width) * channels;
    std::vector<uint8_t> rows(rowSamples * sampleBytes * height);
    std::vector<png_bytep> rowPointers(height);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + y * rowSamples * sampleBytes;
        rowPointers[y] = row;
        for (size_t i = 0; i < rowSamples; ++i) {
            // Read without a bounds check: samples must hold at least width x channels x height
            // values.
            const uint16_t value = samples[y * rowSamples + i];
            if (sampleBytes == 2) {
                // PNG stores 16-bit samples high byte first: 0x1234 is laid down as 0x12, 0x34 on
                // any host.
                row[2 * i] = uint8_t(value >> 8);
                row[2 * i + 1] = uint8_t(value);
            } else {
                row[i] = uint8_t(value);
            }
        }
    }
    if (format.interlaced) png_set_interlace_handling(png);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// --- Byte-level access -----------------------------------------------------------------------

struct Chunk {
    std::string type;
    size_t offset; // of the length field
    // Counts the data only. The length, type and CRC fields add 12 bytes, so a chunk spans offset
    // to offset + 12 + length.
    uint32_t length;
};

inline uint32_t readBig32(const uint8_t* p) {
    // Widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline void writeBig32(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

// The chunks of a well-formed file, in order.
inline std::vector<Chunk> chunksOf(const std::vector<uint8_t>& file) {
    std::vector<Chunk> chunks;
    // Skips the 8-byte signature without checking it.
    size_t offset = 8;
    while (offset + 12 <= file.size()) {
        const uint32_t length = readBig32(&file[offset]);
        // A chunk running past the end stops the walk and is left out. The loop condition
        // guarantees the subtraction cannot wrap, whereas adding a huge length to the offset could
        // on a 32-bit size_t.
        if (length > file.size() - offset - 12) break;
        chunks.push_back({std::string(reinterpret_cast<const char*>(&file[offset + 4]), 4), offset, length});
        // An IHDR at offset 8 with 13 data bytes puts the next chunk at 8 + 12 + 13 = 33.
        offset += 12 + size_t(length);
    }
    return chunks;
}

// The type must have at least four characters, of which four are copied.
inline std::vector<uint8_t> makeChunk(const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> chunk(12 + data.size());
    writeBig32(&chunk[0], uint32_t(data.size()));
    std::memcpy(&chunk[4], type, 4);
    if (!data.empty()) std::memcpy(&chunk[8], data.data(), data.size());
    // Covers the type and the data but not the length field, as PNG defines it.
    const uLong crc = crc32(0, &chunk[4], uInt(4 + data.size()));
    writeBig32(&chunk[8 + data.size()], uint32_t(crc));
    return chunk;
}

// The last three bytes stay 0: deflate compression, the standard filter method, no interlacing.
// Values are not validated, so headers a decoder should reject can be built too.
inline std::vector<uint8_t> ihdrData(uint32_t width, uint32_t height, int bitDepth, int colorType) {
    std::vector<uint8_t> data(13, 0);
    writeBig32(&data[0], width);
    writeBig32(&data[4], height);
    data[8] = uint8_t(bitDepth);
    data[9] = uint8_t(colorType);
    return data;
}

inline std::vector<uint8_t> signature() { return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }

// The file without the chunks of the listed types.
inline std::vector<uint8_t> withoutChunks(const std::vector<uint8_t>& file, const std::vector<std::string>& types) {
    // The file must have at least the 8 signature bytes.
    std::vector<uint8_t> result(file.begin(), file.begin() + 8);
    for (const Chunk& chunk : chunksOf(file)) {
        bool drop = false;
        for (const std::string& type : types) drop = drop || chunk.type == type;
        // Copied with its old CRC, which stays valid because type and data are unchanged.
        if (!drop)
            result.insert(result.end(), file.begin() + chunk.offset,
                          file.begin() + chunk.offset + 12 + chunk.length);
    }
    return result;
}

// The file with chunks put in: afterHeader right after IHDR, beforeImageData right before the
// first IDAT (after PLTE), beforeEnd right before IEND (after the last IDAT).
inline std::vector<uint8_t> withChunksInserted(const std::vector<uint8_t>& file,
                                               const std::vector<std::vector<uint8_t>>& beforeImageData,
                                               const std::vector<std::vector<uint8_t>>& beforeEnd,
                                               const std::vector<std::vector<uint8_t>>& afterHeader = {}) {
    std::vector<uint8_t> result(file.begin(), file.begin() + 8);
    const auto insert = [&result](const std::vector<std::vector<uint8_t>>& chunks) {
        for (const std::vector<uint8_t>& chunk : chunks) result.insert(result.end(), chunk.begin(), chunk.end());
    };
    // An image may be split over several IDAT chunks that must stay adjacent, so the insertion
    // happens before the first one only.
    bool imageDataSeen = false;
    for (const Chunk& chunk : chunksOf(file)) {
        if (chunk.type == "IDAT" && !imageDataSeen) {
            insert(beforeImageData);
            imageDataSeen = true;
        }
        if (chunk.type == "IEND") insert(beforeEnd);
        result.insert(result.end(), file.begin() + chunk.offset, file.begin() + chunk.offset + 12 + chunk.length);
        if (chunk.type == "IHDR") insert(afterHeader);
    }
    return result;
}

// --- Reference decode through libpng's simplified API ---------------------------------------

struct Reference {
    // Set last, after every read succeeded; when false, the size and pixel fields may already be
    // partly filled.
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;               // 2 (grey, alpha) or 4 (R, G, B, A)
    bool sixteenBit = false;
    std::vector<uint8_t> pixels8;   // top-down
    std::vector<uint16_t> pixels16; // top-down, only for 16-bit files
};

inline bool simplifiedRead(const std::vector<uint8_t>& file, png_uint_32 format, png_uint_32 extraFlags,
                           void* buffer, size_t bufferBytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    // Flags and format are set after the begin call, which fills in the image from the file's
    // header.
    image.flags |= extraFlags;
    image.format = format;
    // The size depends on the format just set: a 2x2 RGBA image takes 16 bytes, or 32 with linear
    // 16-bit samples. A mismatch is refused before anything is written to the buffer.
    if (PNG_IMAGE_SIZE(image) != bufferBytes) {
        png_image_free(&image);
        return false;
    }
    // A row stride of 0 means tightly packed, top-down rows. This call also releases the image, so
    // no separate free is needed.
    return png_image_finish_read(&image, nullptr, buffer, 0, nullptr) != 0;
}

// Always a format with alpha, so that nothing is composited onto a background. The colour-space
// chunks are dropped first: the loader applies no gamma, so the reference must not either.
inline Reference decodeReference(const std::vector<uint8_t>& original) {
    const std::vector<uint8_t> file = withoutChunks(original, {"gAMA", "cHRM", "sRGB", "iCCP"});
    Reference reference;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return reference;
    // The format at this point describes the file itself. Palette files carry the colour flag, so
    // they decode to four channels even if their entries are all grey.
    const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    reference.sixteenBit = (image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
    reference.width = image.width;
    reference.height = image.height;
    reference.channels = colour ? 4 : 2;
    // Only the header was needed here; simplifiedRead opens the file afresh for each decode.
    png_image_free(&image);

    const png_uint_32 format8 = colour ? PNG_FORMAT_RGBA : PNG_FORMAT_GA;
    // Counts samples, not bytes: a 3x2 colour image has 24, hence 24 bytes at 8 bits and 48 in the
    // linear read below.
    const size_t count = size_t(reference.width) * reference.height * reference.channels;
    reference.pixels8.resize(count);
    // 16-bit files: their data taken as sRGB, so the only change is libpng's 16-to-8 reduction.
    if (!simplifiedRead(file, format8, reference.sixteenBit ? PNG_IMAGE_FLAG_16BIT_sRGB : 0,
                        reference.pixels8.data(), count))
        return reference;
    if (reference.sixteenBit) {
        // Linear in, linear out: the stored 16-bit samples (colour premultiplied by alpha).
        reference.pixels16.resize(count);
        if (!simplifiedRead(file, format8 | PNG_FORMAT_FLAG_LINEAR, 0, reference.pixels16.data(), count * 2))
            return reference;
    }
    reference.ok = true;
    return reference;
}

} // namespace pngtest
