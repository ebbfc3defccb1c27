/*
 * Opens, reads, writes and closes POSIX descriptors so that callers get a whole count, an end of
 * file or a failure. Both readers share readLoop and differ only in the system call they hand it;
 * writeFully has its own loop. The functions that open a path keep the descriptor in a
 * FileDescriptor, so an early return closes it.
 */
#include "base/FileDescriptor.h"

#include <cerrno>

#include <fcntl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// readOnce(offsetIntoDestination, pointer, remaining) is one read(2)-like call.
template <typename ReadOnce>
int64_t readLoop(void* destination, size_t count, ReadOnce readOnce) {
    auto* out = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = readOnce(done, out + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            // A failure after some bytes have arrived still gives -1, not the count so far.
            return -1;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

} // namespace

void FileDescriptor::reset(int fd) {
    close();
    fd_ = fd;
}

bool FileDescriptor::close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    // Forgotten before the call, so that after a failed close neither a second close() nor the
    // destructor touches a number that may by then belong to another file.
    fd_ = -1;
    return ::close(fd) == 0;
}

bool openRegularFile(const char* path, FileDescriptor& file, int64_t& length) {
    file.reset(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen()) return false;
    struct stat info;
    const bool regular = ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0;
    // Back to blocking reads. O_NONBLOCK is the only status flag the open set, so clearing
    // them all takes one call (F_SETFL leaves the access mode alone).
    if (!regular || ::fcntl(file.get(), F_SETFL, 0) != 0) {
        file.reset();
        return false;
    }
    length = static_cast<int64_t>(info.st_size);
    return true;
}

bool moveAboveStandardDescriptors(FileDescriptor& file) {
    if (file.get() > STDERR_FILENO) return true;
    // The duplicate is made while the argument is evaluated, before reset() closes the low
    // descriptor it is copied from. A failed fcntl passes -1, which leaves nothing held.
    file.reset(::fcntl(file.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    return file.isOpen();
}

int64_t readFully(int fd, void* destination, size_t count) {
    return readLoop(destination, count, [fd](size_t, uint8_t* to, size_t remaining) {
        return ::read(fd, to, remaining);
    });
}

int64_t readFullyAt(int fd, int64_t offset, void* destination, size_t count) {
    if (offset < 0) return -1;
    return readLoop(destination, count, [fd, offset](size_t done, uint8_t* to, size_t remaining) {
        // With offset 100 and 4096 bytes done, the next call reads at 4196.
        return ::pread(fd, to, remaining, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    });
}

bool writeFully(int fd, const void* bytes, size_t count) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(fd, from, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        from += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool writeNewFile(const char* path, const void* bytes, size_t count) {
    if (path == nullptr) return false;
    FileDescriptor file(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file.isOpen()) return false;
    const bool written = writeFully(file.get(), bytes, count);
    // close() stands first so that it runs, and can report a late error, even when the write
    // failed.
    return file.close() && written;
}
