#include "files/ZipMember.h"

#include <cstdlib>
#include <memory>

#include <zlib.h>

#include "files/ArchiveFile.h"
#include "files/FileData.h"

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
using HeapBuffer = std::unique_ptr<uint8_t, FreeDeleter>;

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

// The file offset of the member data, or -1 when the local header is unreachable, short or
// not a local header.
int64_t memberDataOffset(const ArchiveFile& archive, const ZipCentralHeader& header) {
    uint8_t bytes[kZipLocalHeaderSize];
    int64_t count = archive.readAt(header.localHeaderOffset, bytes, sizeof bytes);
    ZipLocalHeader local;
    if (count != static_cast<int64_t>(sizeof bytes) || !readZipLocalHeader(bytes, sizeof bytes, local) ||
        local.signature != kZipLocalSignature)
        return -1;
    return int64_t(header.localHeaderOffset) + int64_t(kZipLocalHeaderSize) + local.nameLength +
           local.extraLength;
}

bool readStored(const ArchiveFile& archive, int64_t offset, uint8_t* buffer, uint32_t size) {
    return archive.readAt(offset, buffer, size) == int64_t(size);
}

// One read of all the compressed data and one inflate call: zlib then sees exactly what a
// chunked feed would, and only the final status decides.
bool readDeflated(const ArchiveFile& archive, int64_t offset, uint8_t* buffer,
                  const ZipCentralHeader& header) {
    InflateStream stream;
    if (!stream.start(buffer, header.uncompressedSize)) return false;
    // An empty deflate stream cannot hold any byte.
    if (header.compressedSize == 0) return header.uncompressedSize == 0;
    std::unique_ptr<uint8_t[]> input(new (std::nothrow) uint8_t[header.compressedSize]);
    if (!input) return false;
    if (archive.readAt(offset, input.get(), header.compressedSize) != int64_t(header.compressedSize))
        return false;
    return stream.inflateAll(input.get(), header.compressedSize) >= 0;
}

} // namespace

bool isPlausibleZipMember(const ZipCentralHeader& header) {
    if (header.uncompressedSize > kZipMaxMemberBytes) return false;
    if (header.method == kZipMethodStored) return header.compressedSize == header.uncompressedSize;
    if (header.method == kZipMethodDeflated)
        return header.uncompressedSize <= kZipMaxDeflateRatio * header.compressedSize + kZipDeflateSlack;
    return false;
}

FileData* readZipMember(const ArchiveFile& archive, const ZipCentralHeader& header) {
    if (!isPlausibleZipMember(header)) return nullptr;
    int64_t offset = memberDataOffset(archive, header);
    if (offset < 0 || offset + int64_t(header.compressedSize) > archive.length()) return nullptr;

    // Zero-filled, one byte longer: the data is always followed by a zero byte.
    HeapBuffer buffer(static_cast<uint8_t*>(std::calloc(size_t(header.uncompressedSize) + 1, 1)));
    if (!buffer) return nullptr;
    bool good = header.method == kZipMethodStored
                    ? readStored(archive, offset, buffer.get(), header.uncompressedSize)
                    : readDeflated(archive, offset, buffer.get(), header);
    if (!good) return nullptr;
    return new FileData(buffer.release(), static_cast<int32_t>(header.uncompressedSize));
}
