#pragma once
// What people would use instead of the toolkit, each the usual way for its library, decoding
// into a fresh buffer as the loaders do: stb_image, TurboJPEG, libpng's simplified API, zlib's
// single-call raw inflate and plain read(2). Each returns false when it failed.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <stb/stb_image.h>
#include <turbojpeg.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace benchsupport {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
using HeapBytes = std::unique_ptr<uint8_t, FreeDeleter>;

struct FileCloser {
    int descriptor;
    ~FileCloser() {
        if (descriptor >= 0) ::close(descriptor);
    }
};

inline bool stbDecode(const std::vector<uint8_t>& file, int components) {
    int width = 0, height = 0, stored = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &stored, components);
    const bool decoded = pixels != nullptr;
    stbi_image_free(pixels);
    return decoded;
}

inline bool turboJpegDecode(const std::vector<uint8_t>& file, int pixelFormat) {
    tjhandle handle = tjInitDecompress();
    if (!handle) return false;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    bool decoded = false;
    if (tjDecompressHeader3(handle, file.data(), file.size(), &width, &height, &subsampling, &colourspace) == 0) {
        HeapBytes pixels(static_cast<uint8_t*>(std::malloc(size_t(width) * height * tjPixelSize[pixelFormat])));
        decoded = pixels && tjDecompress2(handle, file.data(), file.size(), pixels.get(), width, 0, height,
                                          pixelFormat, 0) == 0;
    }
    tjDestroy(handle);
    return decoded;
}

inline bool libpngSimplifiedDecode(const std::vector<uint8_t>& file, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    image.format = format;
    HeapBytes pixels(static_cast<uint8_t*>(std::malloc(PNG_IMAGE_SIZE(image))));
    if (!pixels) {
        png_image_free(&image);
        return false;
    }
    return png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr) != 0;
}

// One read(2) of the whole file into a new buffer, as any file loader must do at least.
inline bool readWholeFile(const std::string& path, size_t expected) {
    FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat status{};
    if (file.descriptor < 0 || ::fstat(file.descriptor, &status) != 0 || size_t(status.st_size) != expected)
        return false;
    HeapBytes bytes(static_cast<uint8_t*>(std::malloc(expected)));
    size_t done = 0;
    while (bytes && done < expected) {
        const ssize_t got = ::read(file.descriptor, bytes.get() + done, expected - done);
        if (got <= 0) return false;
        done += size_t(got);
    }
    return bytes != nullptr;
}

// Where a member's raw deflate stream lies in its archive.
struct RawMember {
    std::string archive;
    off_t dataOffset = 0;
    size_t compressedBytes = 0;
    size_t uncompressedBytes = 0;
};

// One pread of the compressed bytes and one inflate call with the whole output buffer.
inline bool inflateRawMember(const RawMember& member) {
    FileCloser file{::open(member.archive.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.descriptor < 0) return false;
    HeapBytes input(static_cast<uint8_t*>(std::malloc(member.compressedBytes)));
    HeapBytes output(static_cast<uint8_t*>(std::malloc(member.uncompressedBytes)));
    if (!input || !output ||
        ::pread(file.descriptor, input.get(), member.compressedBytes, member.dataOffset) != ssize_t(member.compressedBytes))
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = input.get();
    stream.avail_in = uInt(member.compressedBytes);
    stream.next_out = output.get();
    stream.avail_out = uInt(member.uncompressedBytes);
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return status == Z_STREAM_END && stream.total_out == member.uncompressedBytes;
}

} // namespace benchsupport
