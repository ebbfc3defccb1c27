#include "files/internal/ZipInflate.h"

#include <cstring>
#include <memory>

#include <libdeflate.h>
#include <zlib.h>

#include "base/DeflateBlockHeader.h"

namespace {

// Ends the inflate stream however the member read ends.
class InflateStream {
public:
    InflateStream() = default;
    ~InflateStream() {
        if (started_) inflateEnd(&stream_);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    // Raw deflate data, as ZIP stores it: no zlib header or trailer, a 32 KiB window.
    bool start(uint8_t* output, uint32_t outputSize) {
        stream_.next_out = output;
        stream_.avail_out = outputSize;
        started_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
        return started_;
    }
    int inflateAll(const uint8_t* input, uint32_t inputSize) {
        stream_.next_in = const_cast<Bytef*>(input);
        stream_.avail_in = inputSize;
        return inflate(&stream_, Z_FINISH);
    }

private:
    z_stream stream_{};
    bool started_ = false;
};

} // namespace

ZipDecompressor::~ZipDecompressor() {
    if (decompressor_ != nullptr) libdeflate_free_decompressor(decompressor_);
}

libdeflate_decompressor* ZipDecompressor::get() {
    if (decompressor_ == nullptr) decompressor_ = libdeflate_alloc_decompressor();
    return decompressor_;
}

// One inflate call over all the compressed data: zlib then sees what a chunked feed would, and
// only the final status decides.
bool inflateZipMemberWithZlib(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input) {
    InflateStream stream;
    if (!stream.start(buffer, header.uncompressedSize)) return false;
    // An empty deflate stream cannot hold any byte.
    if (header.compressedSize == 0) return header.uncompressedSize == 0;
    return stream.inflateAll(input, header.compressedSize) >= 0;
}

// libdeflate takes some streams that zlib refuses (base/KnownInflateDifferences.h), so its
// answer is trusted only when the bytes match the CRC-32 the archive recorded for them, and it is
// not asked at all when the first block's header is one that the two read differently.
bool inflateZipMemberWithLibdeflate(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input,
                                    ZipDecompressor& decompressor) {
    if (header.compressedSize == 0 || header.uncompressedSize == 0) return false;
    if (!deflateFirstBlockReadsAsZlib(input, header.compressedSize)) return false;
    if (decompressor.get() == nullptr) return false;
    size_t produced = 0;
    const libdeflate_result result = libdeflate_deflate_decompress(
        decompressor.get(), input, header.compressedSize, buffer, header.uncompressedSize, &produced);
    if (result == LIBDEFLATE_SUCCESS && produced == header.uncompressedSize &&
        libdeflate_crc32(0, buffer, produced) == header.crc32)
        return true;
    // zlib must start from the zero-filled buffer, as if libdeflate had not been asked.
    std::memset(buffer, 0, header.uncompressedSize);
    return false;
}

bool inflateZipMemberWithLibdeflate(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input) {
    ZipDecompressor decompressor;
    return inflateZipMemberWithLibdeflate(buffer, header, input, decompressor);
}

bool inflateZipMember(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input,
                      ZipDecompressor& decompressor) {
    return inflateZipMemberWithLibdeflate(buffer, header, input, decompressor) ||
           inflateZipMemberWithZlib(buffer, header, input);
}

bool inflateZipMember(uint8_t* buffer, const ZipCentralHeader& header, const uint8_t* input) {
    ZipDecompressor decompressor;
    return inflateZipMember(buffer, header, input, decompressor);
}
