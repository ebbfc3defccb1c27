#include "loaders/internal/PngFastDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

#include "base/ByteReader.h"
#include "base/DeflateBlockHeader.h"
#include "base/KnownInflateDifferences.h"
#include "base/HeapBuffer.h"
#include "base/HugePageAdvice.h"
#include "base/ImageLimits.h"
#include "loaders/internal/ImageMaker.h"
#include "loaders/internal/PngChunkLayout.h"
#include "loaders/internal/PngDataFloor.h"
#include "loaders/internal/PngFilteredRows.h"
#include "loaders/internal/PngInflatingThread.h"
#include "loaders/internal/PngMetadataCheck.h"
#include "loaders/internal/PngRowExpansion.h"
#include "loaders/internal/PngStreamInflater.h"
#include "loaders/internal/PngUnfilter.h"
#include "texture/Texture.h"

namespace {

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// The image's components for a colour type, as the libpng path makes them.
int componentsOf(uint8_t colorType) { return colorType == 0 || colorType == 4 ? 1 : colorType == 6 ? 4 : 3; }

// One pass of the image's rows: all of them, or one of Adam7's seven.
struct Pass {
    uint32_t startX = 0, startY = 0, stepX = 1, stepY = 1;
    uint32_t width = 0, height = 0; // 0 for a pass without pixels
    size_t rowBytes = 0;            // without the filter byte
};

struct PassPlan {
    Pass passes[7];
    int count = 0;
    size_t filteredBytes = 0; // every pass's rows, a filter byte each
};

PassPlan planPasses(const PngLayout& layout, uint32_t bitsPerPixel) {
    static const uint32_t kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const uint32_t kWhole[1][4] = {{0, 0, 1, 1}};
    PassPlan plan;
    const uint32_t(*shapes)[4] = layout.interlaced ? kAdam7 : kWhole;
    plan.count = layout.interlaced ? 7 : 1;
    for (int p = 0; p < plan.count; ++p) {
        Pass& pass = plan.passes[p];
        pass.startX = shapes[p][0];
        pass.startY = shapes[p][1];
        pass.stepX = shapes[p][2];
        pass.stepY = shapes[p][3];
        pass.width = layout.width > pass.startX ? (layout.width - pass.startX + pass.stepX - 1) / pass.stepX : 0;
        pass.height = layout.height > pass.startY ? (layout.height - pass.startY + pass.stepY - 1) / pass.stepY : 0;
        if (pass.width == 0) pass.height = 0; // an empty pass has no rows, not even filter bytes
        pass.rowBytes = (uint64_t(pass.width) * bitsPerPixel + 7) / 8;
        plan.filteredBytes += size_t(pass.height) * (1 + pass.rowBytes);
    }
    return plan;
}

// The window the stream's zlib header declares.
size_t declaredWindow(const uint8_t* stream) { return size_t(1) << ((stream[0] >> 4) + 8); }

// zlib (and so libpng) refuses a distance beyond the window the stream's header declares, which
// libdeflate does not check; only an output that fits inside that window cannot hold one.
bool windowCoversOutput(const uint8_t* stream, size_t outputBytes) {
    return declaredWindow(stream) >= (size_t(1) << 15) || outputBytes <= declaredWindow(stream);
}

// The image data in one piece, each chunk's CRC checked on the way (null for a mismatch): the
// only chunk's contents in place, or the chunks joined in the scratch space when there is one
// (the image's own buffer, rewritten whole afterwards), else in a buffer of their own. A chunk is
// copied right after its CRC is taken, while it is still in the cache.
const uint8_t* joinedImageData(const PngLayout& layout, uint8_t* scratch, HeapBuffer<uint8_t>& joined) {
    if (layout.imageData.size() == 1)
        return pngChunkCrcMatches(layout.imageData.front()) ? layout.imageData.front().data : nullptr;
    uint8_t* target = scratch;
    if (target == nullptr) {
        joined.reset(static_cast<uint8_t*>(std::malloc(layout.imageDataBytes)));
        if (!joined) return nullptr;
        adviseHugePages(joined.get(), layout.imageDataBytes);
        target = joined.get();
    }
    size_t at = 0;
    for (const PngByteSpan& span : layout.imageData) {
        if (!pngChunkCrcMatches(span)) return nullptr;
        std::memcpy(target + at, span.data, span.size);
        at += span.size;
    }
    return target;
}

// The stream's two-byte header as zlib reads it: deflate, a window of at most 32 KiB, the check
// bits right, and no preset dictionary (libpng has none to give).
bool zlibHeaderSound(const uint8_t* stream) {
    const uint32_t method = stream[0], flags = stream[1];
    return (method & 0x0f) == 8 && (method >> 4) <= 7 && (method * 256 + flags) % 31 == 0 && (flags & 0x20) == 0;
}

// zlib itself, for a stream whose declared window is smaller than its output: it refuses a
// distance beyond that window, as libpng's inflate does. The whole stream must be used up.
bool inflateWithZlib(const uint8_t* stream, size_t streamBytes, uint8_t* out, size_t outBytes) {
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK) return false;
    int status = Z_OK;
    const uint8_t* next = stream;
    size_t inLeft = streamBytes, outLeft = outBytes;
    inflater.next_out = out;
    // zlib counts in 32 bits: the buffers are handed over in slices.
    while (status == Z_OK) {
        const uInt inSlice = uInt(std::min<size_t>(inLeft, 1u << 30));
        const uInt outSlice = uInt(std::min<size_t>(outLeft, 1u << 30));
        inflater.next_in = const_cast<Bytef*>(next);
        inflater.avail_in = inSlice;
        inflater.avail_out = outSlice;
        status = inflate(&inflater, Z_NO_FLUSH);
        next += inSlice - inflater.avail_in;
        inLeft -= inSlice - inflater.avail_in;
        outLeft -= outSlice - inflater.avail_out;
        if (status == Z_OK && inflater.avail_in == inSlice && inflater.avail_out == outSlice) break; // stuck
    }
    inflateEnd(&inflater);
    return status == Z_STREAM_END && inLeft == 0 && outLeft == 0;
}

struct InflatedRows {
    HeapBuffer<uint8_t> rows;
    uint32_t adler32 = 0; // as the stream's last four bytes give it
};

// The filtered rows (a filter byte, then the row), exactly filteredBytes of them: a stream that
// ends early, runs on or leaves data unread is libpng's to report. The rows' Adler-32 is left to
// the unfiltering, which takes it group by group while the rows are in the cache (a separate
// pass would read them from memory once more).
InflatedRows inflateRows(const PngLayout& layout, size_t filteredBytes, uint8_t* scratch, bool hugePages,
                         PngInflater& used) {
    constexpr size_t kHeader = 2, kTrailer = 4;
    HeapBuffer<uint8_t> joined;
    const uint8_t* input = joinedImageData(layout, scratch, joined);
    if (input == nullptr || layout.imageDataBytes < kHeader + kTrailer || !zlibHeaderSound(input)) return {};
    InflatedRows inflated;
    inflated.rows.reset(static_cast<uint8_t*>(std::malloc(filteredBytes)));
    if (!inflated.rows) return {};
    if (hugePages) adviseHugePages(inflated.rows.get(), filteredBytes);
    const size_t deflateBytes = layout.imageDataBytes - kHeader - kTrailer;
    // zlib where libdeflate would read the stream otherwise: a window smaller than the output, or a
    // first block whose header the two read differently (base/KnownInflateDifferences.h).
    const bool windowCovers = windowCoversOutput(input, filteredBytes);
    if (!windowCovers || !deflateFirstBlockReadsAsZlib(input + kHeader, deflateBytes)) {
        used = PngInflater::zlib;
        if (!inflateWithZlib(input, layout.imageDataBytes, inflated.rows.get(), filteredBytes)) return {};
        // zlib given the whole output at once reads a distance beyond the declared window, which
        // libpng's inflate, a row at a time, refuses: such a stream is libpng's to judge.
        if (!windowCovers &&
            walkDeflateAsLibdeflate(input + kHeader, deflateBytes).farthestDistance > declaredWindow(input))
            return {};
    } else {
        used = PngInflater::libdeflate;
        std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
        if (!decompressor) return {};
        size_t consumed = 0, produced = 0;
        const libdeflate_result result =
            libdeflate_deflate_decompress_ex(decompressor.get(), input + kHeader, deflateBytes, inflated.rows.get(),
                                             filteredBytes, &consumed, &produced);
        if (result != LIBDEFLATE_SUCCESS || consumed != deflateBytes || produced != filteredBytes) return {};
    }
    inflated.adler32 = readU32be(input + kHeader + deflateBytes);
    return inflated;
}


// Grey, RGB and RGBA rows of 8-bit samples, not interlaced, are unfiltered straight into their
// image rows (the file's first row is the image's last), each with the image row of the file row
// above as its prior row.
bool unfilterIntoImage(PngFilteredRows& source, size_t rowBytes, int pixelBytes, Texture& image) {
    const uint32_t height = uint32_t(image.getHeight());
    const std::vector<uint8_t> zeros(rowBytes, 0);
    uint8_t* data = image.getData();
    const uint8_t* prior = zeros.data();
    const size_t stride = 1 + rowBytes;
    auto imageRow = [&](uint32_t y) { return data + size_t(height - 1 - y) * rowBytes; };
    uint32_t y = 0;
    // Eight rows at a time where the source hands over that many, so that two chains of four rows
    // run interleaved (unfilterPngRowOctet), then four, so that their pixel chains run side by side.
    for (; y + 7 < height && source.holds(8 * stride); y += 8) {
        const uint8_t* filtered = source.next(8 * stride);
        if (filtered == nullptr) return false;
        const PngFilteredRowGroup<8> rows(filtered, stride);
        uint8_t* const outs[8] = {imageRow(y),     imageRow(y + 1), imageRow(y + 2), imageRow(y + 3),
                                  imageRow(y + 4), imageRow(y + 5), imageRow(y + 6), imageRow(y + 7)};
        if (!unfilterPngRowOctet(rows.filterTypes, rows.raws, prior, outs, rowBytes, pixelBytes)) return false;
        prior = outs[7];
    }
    for (; y + 3 < height; y += 4) {
        const uint8_t* filtered = source.next(4 * stride);
        if (filtered == nullptr) return false;
        const PngFourFilteredRows rows(filtered, stride);
        uint8_t* const outs[4] = {imageRow(y), imageRow(y + 1), imageRow(y + 2), imageRow(y + 3)};
        if (!unfilterPngRowQuad(rows.filterTypes, rows.raws, prior, outs, rowBytes, pixelBytes)) return false;
        prior = outs[3];
    }
    for (; y < height; ++y) {
        const uint8_t* filtered = source.next(stride);
        if (filtered == nullptr || !unfilterPngRow(filtered[0], filtered + 1, prior, imageRow(y), rowBytes, pixelBytes))
            return false;
        prior = imageRow(y);
    }
    return true;
}

// Every other layout: each pass's rows are unfiltered four at a time into a few rows of their
// own and expanded into the image pixels they hold (for an interlaced file, every stepX-th pixel
// of every stepY-th image row). largestIndex takes in the largest palette index.
bool unfilterPassesIntoImage(PngFilteredRows& source, const PassPlan& plan, const PngLayout& layout,
                             const PngRowExpansion& expansion, int filterPixelBytes, Texture& image,
                             uint8_t& largestIndex) {
    size_t widest = 0;
    for (int p = 0; p < plan.count; ++p) widest = std::max(widest, plan.passes[p].rowBytes);
    // Five rows: the four being made and the last of the group before them.
    std::vector<uint8_t> ring(5 * widest);
    const int components = image.getNumComponents();
    const size_t imageRowBytes = size_t(layout.width) * size_t(components);
    uint8_t* data = image.getData();
    for (int p = 0; p < plan.count; ++p) {
        const Pass& pass = plan.passes[p];
        if (pass.height == 0) continue;
        const size_t rowBytes = pass.rowBytes, stride = 1 + rowBytes;
        auto ringRow = [&](int k) { return ring.data() + size_t(k) * rowBytes; };
        auto expand = [&](const uint8_t* row, uint32_t passRow) {
            const uint32_t y = pass.startY + passRow * pass.stepY;
            uint8_t* out = data + size_t(layout.height - 1 - y) * imageRowBytes + size_t(pass.startX) * components;
            expandPngRow(expansion, row, pass.width, out, pass.stepX, largestIndex);
        };
        std::memset(ringRow(0), 0, rowBytes);
        uint32_t j = 0;
        for (; j + 3 < pass.height; j += 4) {
            const uint8_t* filtered = source.next(4 * stride);
            if (filtered == nullptr) return false;
            const PngFourFilteredRows rows(filtered, stride);
            uint8_t* const outs[4] = {ringRow(1), ringRow(2), ringRow(3), ringRow(4)};
            if (!unfilterPngRowQuad(rows.filterTypes, rows.raws, ringRow(0), outs, rowBytes, filterPixelBytes))
                return false;
            for (int k = 0; k < 4; ++k) expand(outs[k], j + uint32_t(k));
            std::memcpy(ringRow(0), ringRow(4), rowBytes);
        }
        for (; j < pass.height; ++j) {
            const uint8_t* filtered = source.next(stride);
            if (filtered == nullptr ||
                !unfilterPngRow(filtered[0], filtered + 1, ringRow(0), ringRow(1), rowBytes, filterPixelBytes))
                return false;
            expand(ringRow(1), j);
            std::memcpy(ringRow(0), ringRow(1), rowBytes);
        }
    }
    return true;
}

// libpng looks for indices past the palette only in rows it transforms (packed or interlaced
// ones), and warns only for an index beyond the first missing entry; any other index past the
// palette is black on both paths.
bool libpngWarnsAboutIndex(const PngLayout& layout, uint8_t largestIndex, uint32_t paletteCount) {
    return (layout.bitDepth < 8 || layout.interlaced) && largestIndex > paletteCount;
}

// Which of the decode's large buffers get the huge-page hint. The file is read into huge pages
// when it has 4 MiB or more (HugePageAdvice.h); the filtered rows get them too while file and rows
// stay within a budget, and the image only when the file did not get them (and within the
// budget). With more on huge pages one whole load in four or five took up to 2.5 times the median
// (a 4096x4096 photo with all three: 95th percentile 192 ms against 148 ms without huge pages at
// all; a 16-bit one with file and image: 325 against 284 ms), the time going to the kernel's
// zeroing of the huge pages it hands out: this virtual machine gives free 2 MiB blocks back to its
// host (free page reporting), and a process that asks for many huge pages at once gets such
// blocks, which the host must fault in again. So planned, no load's 95th percentile was worse than
// without huge pages, and the medians stay well below (the photo 112 ms against 138 ms).
// Streamed (no filtered rows), the image stays on small pages beside a file on huge ones as well:
// with both on huge pages, whole loads of the 4096 x 4096 photos had the tail again (RGB median
// 72 ms, 95th percentile 158 to 164 ms; on small pages 90 and 91 ms).
struct HugePagePlan {
    bool rows = false;
    bool image = false;
};

HugePagePlan planHugePages(size_t fileBytes, size_t rowBytes, size_t imageBytes) {
    constexpr size_t kHinted = size_t(4) << 20; // smaller buffers get no hint anyway
    constexpr size_t kBudget = size_t(100) << 20;
    const bool fileHinted = fileBytes >= kHinted;
    size_t used = fileHinted ? fileBytes : 0;
    auto take = [&](size_t bytes) {
        if (bytes < kHinted) return true;
        if (used + bytes > kBudget) return false;
        used += bytes;
        return true;
    };
    HugePagePlan plan;
    plan.rows = take(rowBytes);
    plan.image = !fileHinted && take(imageBytes);
    return plan;
}

// The ring of rows for ISA-L: small enough to stay in L2 beside the image rows being written
// (measured: bench_jpeg_png's BM_PngPhotoRgb_Ring), never less than four of the widest rows.
constexpr size_t kRingBytes = size_t(128) << 10;

// Image data that compresses less than this (filtered bytes against compressed bytes) is
// photo-like: streamed through ISA-L it decodes faster than inflated whole by libdeflate, which
// is faster on flatter data (bench_jpeg_png's *_Whole and *_Streamed: a 2.9:1 palette image 6%
// faster streamed, a 12.5:1 bilevel one 5% slower, a 155:1 screenshot 50% slower).
constexpr double kStreamedRatio = 8.0;
// Images of fewer filtered bytes stay with libdeflate: they are decoded in well under a
// millisecond either way.
constexpr size_t kStreamedLeast = size_t(64) << 10;

bool streamsImageData(const PngLayout& layout, size_t filteredBytes, const PngFastOptions& options) {
    switch (options.choice) {
    case PngFastOptions::Choice::whole: return false;
    case PngFastOptions::Choice::streamed: return true;
    case PngFastOptions::Choice::byRatio: break;
    }
    return filteredBytes >= kStreamedLeast && double(filteredBytes) < kStreamedRatio * double(layout.imageDataBytes);
}

// The stream's first bytes joined (its zlib header and its first block's header, which is at most
// a few hundred bytes), for the checks made before ISA-L is given the stream.
struct StreamStart {
    uint8_t bytes[4096];
    size_t size = 0;
};

StreamStart streamStartOf(const PngLayout& layout) {
    StreamStart start;
    for (const PngByteSpan& span : layout.imageData) {
        if (start.size == sizeof start.bytes) break;
        const size_t taken = std::min(span.size, sizeof start.bytes - start.size);
        std::memcpy(start.bytes + start.size, span.data, taken);
        start.size += taken;
    }
    return start;
}

// Whether ISA-L may read the stream as zlib would: a sound zlib header, a window that covers the
// output and a first block both read alike (else the whole path sends it to zlib or declines).
bool isalMayReadStream(const PngLayout& layout, size_t filteredBytes) {
    constexpr size_t kHeader = 2, kTrailer = 4;
    if (layout.imageDataBytes < kHeader + kTrailer) return false;
    const StreamStart start = streamStartOf(layout);
    const size_t deflateBytes = std::min(start.size, layout.imageDataBytes - kTrailer) - kHeader;
    return zlibHeaderSound(start.bytes) && windowCoversOutput(start.bytes, filteredBytes) &&
           deflateFirstBlockReadsAsZlib(start.bytes + kHeader, deflateBytes);
}

// Streamed image data of this many filtered bytes or more is inflated on a thread of its own
// while this one unfilters (when there is more than one processor): ISA-L's inflate is about
// two thirds of such a decode.
constexpr size_t kPipelinedLeast = size_t(16) << 20;
// The inflating thread's ring: two slots (one filled while the other is unfiltered) of whole
// groups of eight rows (so that groups seldom run across slots), each about this size or one
// group. Measured on the 4096 x 4096 photos (bench_jpeg_png's *_Pipelined): slots of one group
// of eight rows (96 KiB RGB, 128 KiB RGBA) or of two to eight, two to 32 of them, all within
// the runs' spread (RGB 54 to 58 ms, RGBA 72 to 77 ms); slots of four rows, 62 to 64 ms (RGB).
constexpr size_t kSlotCount = 2;
constexpr size_t kSlotBytes = size_t(64) << 10;

bool pipelinesImageData(size_t filteredBytes, const PngFastOptions& options) {
    switch (options.pipeline) {
    case PngFastOptions::Pipeline::never: return false;
    case PngFastOptions::Pipeline::always: return true;
    case PngFastOptions::Pipeline::bySize: break;
    }
    return filteredBytes >= kPipelinedLeast && std::thread::hardware_concurrency() > 1;
}

// The image's pages to fault in at once (none when it is on huge pages).
struct PagesToFault {
    uint8_t* data = nullptr;
    size_t bytes = 0;
};

// The image data inflated by ISA-L into a ring of rows, each group unfiltered as soon as it is
// complete; the chunks are read in place, their CRCs checked too. On one thread the image's pages
// are faulted in and the CRCs checked first; pipelined, the inflating thread starts at once and
// this thread checks the CRCs meanwhile and takes the image's page faults as it writes (faulting
// them in first stalled the inflate behind it). False for anything that fails (the image then
// holds part of the rows and is dropped), with the same verdict either way.

template <typename Unfilter>
bool streamRowsIntoImage(const PngLayout& layout, const PassPlan& plan, const PngFastOptions& options,
                         PagesToFault prefault, bool& pipelined, Unfilter unfilter) {
    auto pieces = [&] {
        std::vector<PngStreamInflater::Piece> made;
        made.reserve(layout.imageData.size());
        for (const PngByteSpan& span : layout.imageData) made.push_back({span.data, span.size});
        return made;
    };
    auto crcsMatch = [&] {
        for (const PngByteSpan& span : layout.imageData)
            if (!pngChunkCrcMatches(span)) return false;
        return true;
    };
    size_t widest = 0;
    for (int p = 0; p < plan.count; ++p) widest = std::max(widest, plan.passes[p].rowBytes);
    const size_t largestRequest = 4 * (1 + widest);
    // The most rows unfilterIntoImage asks for at once where the source holds them.
    const size_t largestGroup = 8 * (1 + widest);
    if (pipelinesImageData(plan.filteredBytes, options)) {
        // The zlib header was checked before (isalMayReadStream); the Adler-32 is taken here, off
        // the inflating thread, which ISA-L's inflate keeps busy.
        PngStreamInflater inflater(pieces(), PngStreamInflater::Checks::byCaller);
        // Slots of whole groups, or of exactly an asked-for ring's share (the tests' tiny rings).
        const size_t slotBytes = options.ringBytes != 0
                                     ? std::max<size_t>(options.ringBytes / kSlotCount, 1)
                                     : std::max<size_t>(kSlotBytes / largestGroup, 1) * largestGroup;
        PngInflatingThread thread(inflater, plan.filteredBytes, slotBytes, kSlotCount);
        if (thread.running()) {
            pipelined = true;
            if (!crcsMatch()) return false;
            PngFilteredRows source(thread, largestGroup);
            uint32_t trailer = 0;
            return unfilter(source) && thread.endedCleanly(trailer) && trailer == source.adler32();
        }
    }
    PngStreamInflater inflater(pieces());
    if (prefault.data != nullptr) prefaultPages(prefault.data, prefault.bytes);
    if (!crcsMatch()) return false;
    const size_t ringBytes = std::min(std::max(options.ringBytes == 0 ? kRingBytes : options.ringBytes, largestRequest),
                                      plan.filteredBytes);
    HeapBuffer<uint8_t> ring(static_cast<uint8_t*>(std::malloc(ringBytes)));
    if (!ring) return false;
    PngFilteredRows source(inflater, ring.get(), ringBytes, plan.filteredBytes);
    return unfilter(source) && inflater.endedCleanly();
}

} // namespace

std::unique_ptr<Texture> decodePngFast(const uint8_t* bytes, size_t byteCount, const PngFastOptions& options,
                                       PngInflater* inflaterUsed, bool* pipelinedOut) {
    PngInflater ignored = PngInflater::none;
    PngInflater& used = inflaterUsed != nullptr ? *inflaterUsed : ignored;
    used = PngInflater::none;
    bool ignoredPipelined = false;
    bool& pipelined = pipelinedOut != nullptr ? *pipelinedOut : ignoredPipelined;
    pipelined = false;
    PngLayout layout;
    if (!readPngLayout(bytes, byteCount, layout)) return nullptr;
    const int components = componentsOf(layout.colorType);
    const uint32_t bitsPerPixel = layout.bitsPerPixel();
    size_t imageBytes = 0;
    if (imageSizeRefusal(layout.width, layout.height, components, imageBytes) != ImageRefusal::none) return nullptr;
    if (!pngFileCanHoldImage(layout.width, layout.height, bitsPerPixel, uint32_t(components), byteCount))
        return nullptr;
    const PassPlan plan = planPasses(layout, bitsPerPixel);
    PngPalette palette;
    if (!libpngReadsMetadataSilently(bytes, byteCount, layout, palette)) return nullptr;

    const bool streamed =
        streamsImageData(layout, plan.filteredBytes, options) && isalMayReadStream(layout, plan.filteredBytes);
    const HugePagePlan hugePages = planHugePages(byteCount, streamed ? 0 : plan.filteredBytes, imageBytes);
    DecodeResult made = makeImage(layout.width, layout.height, components,
                                  hugePages.image ? PixelWrites::whole : PixelWrites::wholeOnSmallPages);
    if (!made.image) return nullptr;
    // Streamed, the image is written a few rows at a time: its small pages are better faulted in
    // by one call than one by one (whole loads of the 4096 x 4096 photos 1 to 4% faster).
    PagesToFault prefault;
    if (streamed && !hugePages.image) prefault = {made.image->getData(), imageBytes};

    uint8_t largestIndex = 0;
    const int filterPixelBytes = int(std::max<uint32_t>(1, bitsPerPixel / 8));
    PngRowExpansion expansion;
    expansion.colorType = layout.colorType;
    expansion.bitDepth = layout.bitDepth;
    expansion.paletteWords = palette.words;
    const bool direct = !layout.interlaced && layout.bitDepth == 8 && layout.colorType != 3 && layout.colorType != 4;
    auto unfilter = [&](PngFilteredRows& source) {
        return direct ? unfilterIntoImage(source, plan.passes[0].rowBytes, filterPixelBytes, *made.image)
                      : unfilterPassesIntoImage(source, plan, layout, expansion, filterPixelBytes, *made.image,
                                                largestIndex);
    };
    if (streamed) {
        used = PngInflater::isal;
        if (!streamRowsIntoImage(layout, plan, options, prefault, pipelined, unfilter)) return nullptr;
    } else {
        // Every byte of the image is written by the unfiltering, after the whole stream is inflated,
        // so until then its buffer can hold the joined image data: fewer fresh pages, and no more
        // memory than image and filtered rows.
        uint8_t* scratch = layout.imageDataBytes <= imageBytes ? made.image->getData() : nullptr;
        const InflatedRows inflated = inflateRows(layout, plan.filteredBytes, scratch, hugePages.rows, used);
        if (!inflated.rows) return nullptr;
        PngFilteredRows source(inflated.rows.get());
        // Rows that do not match the stream's Adler-32 are libpng's to report.
        if (!unfilter(source) || source.adler32() != inflated.adler32) return nullptr;
    }
    // The palette indices libpng warns about are libpng's to report.
    if (layout.colorType == 3 && libpngWarnsAboutIndex(layout, largestIndex, palette.count)) return nullptr;
    return std::move(made.image);
}
