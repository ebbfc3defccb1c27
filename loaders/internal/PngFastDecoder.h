#pragma once
// The fast PNG path: every file whose chunks libpng reads without a word (it judges them on a
// stand-in of the file, PngMetadataCheck.h) and whose image data passes the checks libpng's inflate
// and row reading make, decoded without libpng to exactly the image the libpng path makes: every
// bit depth and colour type, interlaced or not. Photo-like image data (by its ratio) is inflated
// by ISA-L a few rows at a time into a ring that stays in the cache, each group unfiltered as soon
// as it is complete; other data in one call (libdeflate; zlib for a stream with a small window or
// a first block zlib reads otherwise) into the whole filtered rows. A large image's stream is
// inflated on a thread of its own (PngInflatingThread.h) while this one unfilters. Rows are unfiltered four at a
// time and expanded into the image, bottom row first.

#include <cstddef>
#include <cstdint>
#include <memory>

class Texture;

// Which inflater read the image data.
enum class PngInflater : uint8_t {
    none,       // the file was declined before its image data was inflated
    libdeflate, // whole, in one call
    zlib,       // whole: a window smaller than the output, or a first block zlib reads otherwise
    isal,       // streamed through the ring of rows
};

// For the tests and the benchmarks: the inflater chosen by the stream's ratio or forced (the
// guards that send a stream to zlib still hold), the ring's size, and whether a streamed decode
// inflates on a thread of its own (by the image's size and the processors, or forced).
struct PngFastOptions {
    enum class Choice : uint8_t { byRatio, whole, streamed };
    enum class Pipeline : uint8_t { bySize, never, always };
    Choice choice = Choice::byRatio;
    size_t ringBytes = 0; // 0: the default; on one thread never less than four of the widest rows
    Pipeline pipeline = Pipeline::bySize;
};

// The image, or null when the file is not one the fast path takes whole (then libpng decides,
// messages and refusals included). Never prints anything. The image limits and the data floor
// of the libpng path hold here too.
// inflater, when given, says which inflater ran (also when the decode then failed); pipelined,
// whether ISA-L ran on a thread of its own.
std::unique_ptr<Texture> decodePngFast(const uint8_t* bytes, size_t byteCount, const PngFastOptions& options = {},
                                       PngInflater* inflater = nullptr, bool* pipelined = nullptr);
