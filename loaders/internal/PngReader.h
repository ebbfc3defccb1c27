#pragma once
// Owner of libpng's read and info structures for one file held in memory. Each library step
// runs behind the read structure's recovery point, so an error comes back as false (after
// libpng's default handler has printed its "libpng error" line). A quiet reader prints nothing:
// its first warning or error ends the step with false and is only noted (saidAnything). A
// capturing reader prints nothing either: it keeps the lines libpng's handlers would print.

#include <cstddef>
#include <cstdint>
#include <string>

#include <png.h>

#include "loaders/ImageRefusal.h"

// Up to four pieces of bytes that libpng reads as one file, in order.
struct PngInputPieces {
    static constexpr int kMaxPieces = 4;
    const uint8_t* data[kMaxPieces] = {};
    size_t size[kMaxPieces] = {};
    int count = 0;
    void add(const uint8_t* bytes, size_t bytesInPiece) {
        data[count] = bytes;
        size[count] = bytesInPiece;
        ++count;
    }
};

class PngReader {
public:
    // The bytes are read in place and must outlive the reader. With captured lines, libpng's
    // "libpng error: ..." and "libpng warning: ..." lines are appended to *capturedLines instead
    // of printed.
    PngReader(const uint8_t* bytes, size_t byteCount, std::string* capturedLines = nullptr);
    // A quiet reader of the pieces, with the limits the loud one sets for a file of
    // limitFileBytes (the chunk allocation limit grows with the file).
    PngReader(const PngInputPieces& pieces, size_t limitFileBytes);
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

    // A quiet reader's record: libpng warned or failed at least once.
    bool saidAnything() const { return messages.said; }

    // Why the last step that returned false failed: the file ran out, libpng was refused a block
    // beyond the limits, or the data is damaged.
    ImageRefusal refusal() const;

    png_structp pngStruct() const { return png; }
    png_infop pngInfo() const { return info; }

private:
    struct InputRecord {
        PngInputPieces pieces;
        int piece;
        size_t offset; // within the piece
        bool exhausted;
    };
    struct MessageRecord {
        bool said;
        std::string* capturedLines;
    };
    struct AllocationLimit {
        size_t bytes;
        bool refused;
    };

    // printed: libpng's default handlers; otherwise the reader's own (onError, onWarning).
    void create(bool printed);
    static void readBytes(png_structp png, png_bytep destination, size_t length);
    static void onError(png_structp png, png_const_charp message);
    static void onWarning(png_structp png, png_const_charp message);
    static png_voidp allocate(png_structp png, png_alloc_size_t size);
    static void release(png_structp png, png_voidp block);

    // libpng takes a chunk's claimed length at its word (an oversized length is only a
    // warning), so every block it asks for is held to what the file can justify.
    InputRecord input;
    size_t chunkLimit;
    AllocationLimit allocationLimit;
    MessageRecord messages{false, nullptr};
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
};
