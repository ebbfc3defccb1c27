/*
 * Gives archive readers bytes by absolute offset from one open descriptor. ArchiveStream walks
 * forward from a start offset with its own position and buffer, while ArchiveWindow lends pointers
 * into a buffer for access that may jump about. Both fetch through ArchiveFile::readAt, where a
 * short count means the end of the file and a negative one a failure. The window also compares the
 * file's current stamp with its stored one after each successful fetch, and refuses the bytes when
 * they differ.
 */
#include "files/internal/ArchiveFile.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

#include "base/Separators.h"

ArchiveFile::ArchiveFile(const std::string& path) {
    // A directory or FIFO is no archive; it counts as a file that cannot be opened.
    // A ZIP source keeps its descriptor for its whole life: on 0, 1 or 2 the program's own
    // output or a dup2 onto a standard descriptor would replace the archive under it.
    if (openRegularFile(forwardSlashes(path).c_str(), descriptor_, length_) &&
        !moveAboveStandardDescriptors(descriptor_))
        length_ = -1;
}

int64_t ArchiveFile::readAt(int64_t offset, void* destination, size_t count) const {
    if (!descriptor_.isOpen()) return -1;
    return readFullyAt(descriptor_.get(), offset, destination, count);
}

ArchiveStream::ArchiveStream(const ArchiveFile& file, int64_t start)
    : file_(file), position_(start), buffer_(new uint8_t[kBufferSize]) {}

// Returns fewer than count bytes only at the end of the file. A failed read gives -1 even when
// earlier bytes were already copied and position_ has moved past them.
int64_t ArchiveStream::read(void* destination, size_t count) {
    auto* out = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < count) {
        int64_t bufferEnd = bufferStart_ + static_cast<int64_t>(bufferFill_);
        if (position_ >= bufferStart_ && position_ < bufferEnd) {
            size_t offset = static_cast<size_t>(position_ - bufferStart_);
            size_t take = std::min(count - done, bufferFill_ - offset);
            std::memcpy(out + done, buffer_.get() + offset, take);
            done += take;
            position_ += static_cast<int64_t>(take);
            continue;
        }
        // Large requests bypass the buffer.
        if (count - done >= kBufferSize) {
            int64_t got = file_.readAt(position_, out + done, count - done);
            if (got < 0) return -1;
            done += static_cast<size_t>(got);
            position_ += got;
            break;
        }
        int64_t got = file_.readAt(position_, buffer_.get(), kBufferSize);
        if (got < 0) return -1;
        bufferStart_ = position_;
        bufferFill_ = static_cast<size_t>(got);
        // Without this exit, a read at the end of the file would refill with nothing forever.
        if (got == 0) break;
    }
    return static_cast<int64_t>(done);
}

void ArchiveStream::skip(uint64_t count) {
    // Positions past the end are allowed, as a forward seek is; later reads then come back short.
    position_ += static_cast<int64_t>(std::min<uint64_t>(count, INT64_MAX - position_));
}

FileStamp stampOf(const ArchiveFile& file) {
    FileStamp stamp;
    struct stat info;
    if (!file.isOpen() || ::fstat(file.descriptor(), &info) != 0) return stamp;
    stamp.taken = true;
    stamp.size = int64_t(info.st_size);
    stamp.modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

bool ArchiveWindow::unchanged() const { return stampOf(file_) == stamp_; }

// The pointer leads into the window's own buffer, so a later call that refills it overwrites the
// bytes. A view served without a refill does not check the stamp.
const uint8_t* ArchiveWindow::view(int64_t offset, size_t count, size_t& available) {
    available = 0;
    if (count > kSize || offset < 0) return nullptr;
    const int64_t bufferEnd = bufferStart_ + int64_t(bufferFill_);
    // With bytes 100 to 199 held, 50 bytes at 150 come from the buffer; 51 need a new read, unless
    // the buffer ends where the file does, and then available is 50.
    const bool inside = offset >= bufferStart_ && offset <= bufferEnd &&
                        (offset + int64_t(count) <= bufferEnd || bufferReachesEnd_);
    if (!inside || !buffer_) {
        if (!buffer_) buffer_.reset(new uint8_t[kSize]);
        // A request starting less than kSize past the previous one's end counts as reading onward
        // and asks for a full buffer; a jump reads just count bytes.
        const bool forward = lastEnd_ >= 0 && offset >= lastEnd_ && offset - lastEnd_ < int64_t(kSize);
        const size_t wanted = forward ? kSize : count;
        bufferFill_ = 0;
        ++fileReads_;
        const int64_t got = file_.readAt(offset, buffer_.get(), wanted);
        if (got < 0 || !unchanged()) return nullptr;
        bufferStart_ = offset;
        bufferFill_ = size_t(got);
        bufferReachesEnd_ = size_t(got) < wanted;
    }
    lastEnd_ = offset + int64_t(count);
    available = std::min(count, size_t(bufferStart_ + int64_t(bufferFill_) - offset));
    return buffer_.get() + (offset - bufferStart_);
}

int64_t ArchiveWindow::readAt(int64_t offset, void* destination, size_t count) {
    ++fileReads_;
    const int64_t got = file_.readAt(offset, destination, count);
    return got >= 0 && unchanged() ? got : -1;
}
