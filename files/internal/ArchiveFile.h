#pragma once
// A read-only archive file: opened once, read at explicit offsets, closed with the object.
// The RAR source opens its file anew for every operation; a ZIP source keeps one open.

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

// A file's size and modification time (nanoseconds) at one moment: what a change in place moves.
struct FileStamp {
    bool taken = false; // false: fstat failed, and no later stamp equals this one
    int64_t size = 0;
    int64_t modified = 0;
    bool operator==(const FileStamp& other) const {
        return taken && other.taken && size == other.size && modified == other.modified;
    }
};

FileStamp stampOf(const ArchiveFile& file);

// Reads of a kept archive file by a source that reads many records from it over its life. Small
// reads come through one buffer, filled ahead while the reads move forward through the file, so
// members read in file order cost one system call per buffer instead of one each; a read that
// jumps elsewhere takes only what it asks for. Every read from the file fails once the file has
// changed in place since the window was made (its size or modification time differ); what the
// buffer already holds was read before.
class ArchiveWindow {
public:
    static constexpr size_t kSize = 64 * 1024;

    // Reads fail once the file's stamp differs from this one.
    ArchiveWindow(const ArchiveFile& file, const FileStamp& stamp) : file_(file), stamp_(stamp) {}

    const ArchiveFile& file() const { return file_; }
    const FileStamp& stamp() const { return stamp_; }
    // count bytes (at most kSize) at offset: a pointer valid until the next call, with available
    // set to how many of them there are (fewer only at the end of the file); null when the read
    // fails or the file has changed.
    const uint8_t* view(int64_t offset, size_t count, size_t& available);
    // ArchiveFile::readAt, straight into destination; -1 also when the file has changed.
    int64_t readAt(int64_t offset, void* destination, size_t count);
    // How many reads went to the file.
    size_t fileReads() const { return fileReads_; }

private:
    bool unchanged() const;

    const ArchiveFile& file_;
    const FileStamp stamp_;
    std::unique_ptr<uint8_t[]> buffer_;
    int64_t bufferStart_ = 0;
    size_t bufferFill_ = 0;
    bool bufferReachesEnd_ = false;
    int64_t lastEnd_ = -1; // where the last view ended: a view from there on reads ahead
    size_t fileReads_ = 0;
};
