#pragma once
// A POSIX file descriptor owned by an object, and the loops that read or write a whole count
// through it: read(2), pread(2) and write(2) may each move fewer bytes than asked.

#include <cstddef>
#include <cstdint>

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // Takes over another descriptor, closing the one held.
    void reset(int fd = -1);
    // Gives the descriptor up without closing it: -1 is held after.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now. False when close(2) fails, which can report a write that failed late (a full
    // disk, a network file system); true when nothing was open.
    bool close();

private:
    int fd_;
};

// Opens path (native separators) read-only for reading a regular file whole. The open itself
// never blocks, as it would on a FIFO without a writer: anything that is not a regular file
// (FIFO, directory, device, socket) is closed again and refused like a file that cannot be
// opened. On success file holds the descriptor, back in blocking mode, and length its size.
bool openRegularFile(const char* path, FileDescriptor& file, int64_t& length);

// Moves a descriptor that sits on 0, 1 or 2 (the caller had closed its standard ones) to the
// lowest free number above them, close-on-exec. A descriptor kept there would receive what the
// program later writes to its standard output or error, or be replaced by a dup2 onto it. True
// when the descriptor is above 2 afterwards; false, with nothing held, when the move failed.
bool moveAboveStandardDescriptors(FileDescriptor& file);

// Reads until count bytes, the end of the file or an error, resuming after interruptions.
// The count read (less only at the end of the file), or -1 when a read failed outright.
int64_t readFully(int fd, void* destination, size_t count);
// The same from a file offset with pread(2), leaving the file position as it is; -1 also for a
// negative offset.
int64_t readFullyAt(int fd, int64_t offset, void* destination, size_t count);
// Writes every byte, resuming after partial writes and interruptions; false when a write fails
// or makes no progress.
bool writeFully(int fd, const void* bytes, size_t count);
// Creates path with mode 0644 (or truncates it) and writes the bytes; false on any failure,
// the closing included.
bool writeNewFile(const char* path, const void* bytes, size_t count);
