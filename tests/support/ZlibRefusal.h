#pragma once
// zlib's own verdict on deflate data, for holding the fast readers to it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace testsupport {

// What zlib's inflate says when it refuses the data (z_stream::msg, or "stream cut short"), empty
// when it reads it through to the end of the stream, data check and all; windowBits as for
// inflateInit2 (negative for raw deflate).
inline std::string zlibRefusal(const uint8_t* data, size_t size, int windowBits) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return "inflateInit2 failed";
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    std::vector<uint8_t> sink(1 << 16);
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = sink.data();
        stream.avail_out = uInt(sink.size());
        status = inflate(&stream, Z_NO_FLUSH);
    }
    std::string message = status == Z_STREAM_END ? "" : stream.msg ? stream.msg : "stream cut short";
    inflateEnd(&stream);
    return message;
}

} // namespace testsupport
