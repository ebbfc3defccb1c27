#pragma once
// Owner of libpng's read and info structures for one file held in memory. Each library step
// runs behind the read structure's recovery point, so an error comes back as false (after
// libpng's default handler has printed its "libpng error" line).

#include <cstddef>
#include <cstdint>

#include <png.h>

#include "loaders/ImageRefusal.h"

class PngReader {
public:
    // The bytes are read in place and must outlive the reader.
    PngReader(const uint8_t* bytes, size_t byteCount);
    ~PngReader();

    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool isCreated() const { return png != nullptr && info != nullptr && endInfo != nullptr; }

    // Installs the read function and the size limits, then png_read_info.
    bool readInfo();
    // Asks for rows of one byte per sample: packed samples unpacked (grey scaled to 0-255),
    // 16-bit samples reduced to 8, interlaced passes merged; then png_read_update_info.
    bool requestByteSamples();
    // All rows, every pass of an interlaced file.
    bool readImage(uint8_t** rows);
    // The next row of a file that is not interlaced.
    bool readRow(uint8_t* row);
    bool readEnd();

    // Why the last step that returned false failed: the file ran out, libpng was refused a block
    // beyond the limits, or the data is damaged.
    ImageRefusal refusal() const;

    png_structp pngStruct() const { return png; }
    png_infop pngInfo() const { return info; }

private:
    struct InputRecord {
        const uint8_t* next;
        size_t bytesLeft;
        bool exhausted;
    };
    struct AllocationLimit {
        size_t bytes;
        bool refused;
    };

    static void readBytes(png_structp png, png_bytep destination, size_t length);
    static png_voidp allocate(png_structp png, png_alloc_size_t size);
    static void release(png_structp png, png_voidp block);

    // libpng takes a chunk's claimed length at its word (an oversized length is only a
    // warning), so every block it asks for is held to what the file can justify.
    InputRecord input;
    size_t chunkLimit;
    AllocationLimit allocationLimit;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
};
