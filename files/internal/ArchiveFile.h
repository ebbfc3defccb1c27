#pragma once
// A read-only archive file: opened once, read at explicit offsets, closed with the object.
// The archive sources open their file anew for every operation and hold no handle in between.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/FileDescriptor.h"

class ArchiveFile {
public:
    // Opens the path for reading ('\\' counts as '/'); only a regular file opens.
    explicit ArchiveFile(const std::string& path);

    bool isOpen() const { return descriptor_.isOpen(); }
    int descriptor() const { return descriptor_.get(); }
    // The file's length when it was opened; -1 when it did not open.
    int64_t length() const { return length_; }
    // Reads up to count bytes at offset: the count read (less only at the end of the file),
    // or -1 when the read fails outright.
    int64_t readAt(int64_t offset, void* destination, size_t count) const;

private:
    FileDescriptor descriptor_;
    int64_t length_ = -1;
};

// Sequential reads through a buffer, for walking many small records (a ZIP central directory)
// with few system calls. Reads and skips behave as read(2) and a forward seek would.
class ArchiveStream {
public:
    ArchiveStream(const ArchiveFile& file, int64_t start);

    // The count read (less only at the end of the file), or -1 when a read fails outright.
    int64_t read(void* destination, size_t count);
    void skip(uint64_t count);

private:
    static constexpr size_t kBufferSize = 64 * 1024;

    const ArchiveFile& file_;
    int64_t position_;           // file offset of the next byte handed out
    int64_t bufferStart_ = 0;    // file offset of buffer_[0]
    size_t bufferFill_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
};
