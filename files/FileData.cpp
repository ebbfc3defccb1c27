#include "files/FileData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/FileDescriptor.h"
#include "base/HeapBuffer.h"
#include "base/HugePageAdvice.h"
#include "base/Separators.h"

FileData::FileData(const char* path) {
    if (path == nullptr) return;
    name = forwardSlashes(path);

    FileDescriptor file;
    int64_t fileLength = 0;
    if (!openRegularFile(name.c_str(), file, fileLength)) return;
    // The byte count is a signed 32-bit number: a file of 2 GiB or more cannot be held.
    if (fileLength > std::numeric_limits<int32_t>::max()) return;

    size_t length = static_cast<size_t>(fileLength);
    // malloc(0) may return null; an existing empty file must still count as present.
    HeapBuffer<uint8_t> buffer(
        static_cast<uint8_t*>(std::malloc(length > 0 ? length : 1)));
    if (!buffer) return;
    // The read fills the buffer front to back, as the hint's pixel buffers are.
    adviseHugePages(buffer.get(), length);
    int64_t delivered = readFully(file.get(), buffer.get(), length);
    if (delivered < 0) return;
    // A file that shrank since fstat keeps what was there.
    contents = buffer.release();
    byteCount = static_cast<int32_t>(delivered);
}

// The buffer is taken over as it is; only a count that could never index it (no buffer, or a
// negative count) is read as 0, so that every read stays within the data.
FileData::FileData(void* buffer, int32_t count)
    : contents(static_cast<uint8_t*>(buffer)), byteCount(buffer != nullptr && count > 0 ? count : 0) {}

FileData::~FileData() { std::free(contents); }

uint8_t* FileData::getPtr(int32_t offset) const {
    if (offset < 0 || offset >= byteCount) return nullptr;
    return contents + offset;
}

int32_t FileData::clampPosition(int64_t position) const {
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(position, byteCount)));
}

int32_t FileData::seek(int32_t position) {
    pos = clampPosition(position);
    return pos;
}

int32_t FileData::skip(int32_t delta) {
    // 64-bit sum: a large delta must clamp, not wrap.
    pos = clampPosition(static_cast<int64_t>(pos) + delta);
    return pos;
}

int FileData::getByte() {
    if (pos >= byteCount) return -1;
    return contents[pos++];
}

int FileData::getBytes(void* destination, int32_t count) {
    if (pos >= byteCount || count < 0) return -1;
    int32_t copied = std::min(count, byteCount - pos);
    if (copied > 0) std::memcpy(destination, contents + pos, static_cast<size_t>(copied));
    pos += copied;
    return copied;
}

bool FileData::getString(std::string& destination, uint8_t delimiter) {
    if (pos >= byteCount) return false;
    const uint8_t* start = contents + pos;
    const auto* found = static_cast<const uint8_t*>(
        std::memchr(start, delimiter, static_cast<size_t>(byteCount - pos)));
    int32_t length = found ? static_cast<int32_t>(found - start) : byteCount - pos;
    destination.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(length));
    pos += length;
    if (pos < byteCount) ++pos;
    if (delimiter == '\r' && pos < byteCount && contents[pos] == '\n') ++pos;
    return true;
}

std::unique_ptr<FileData> copyToFileData(const void* bytes, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return nullptr;
    // Exactly size bytes, so that a read past the last one is caught by the sanitizers.
    HeapBuffer<uint8_t> buffer(static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1)));
    if (!buffer) return nullptr;
    if (size > 0) std::memcpy(buffer.get(), bytes, size);
    return std::make_unique<FileData>(buffer.release(), static_cast<int32_t>(size));
}
