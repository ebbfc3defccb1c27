/*
 * Ties a file on disk to the success of its writing: unless close() succeeds, the path is removed,
 * either there or in the destructor. If the open fails, nothing is removed.
 */
#include "tools/texdump/OutputFile.h"

OutputFile::OutputFile(const char* path) : path_(path), file_(std::fopen(path, "wb")) {}

OutputFile::~OutputFile() {
    if (closed_) return;
    if (file_ != nullptr) std::fclose(file_);
    if (file_ != nullptr) std::remove(path_.c_str());
}

bool OutputFile::write(const void* bytes, size_t count) {
    return file_ != nullptr && std::fwrite(bytes, 1, count, file_) == count;
}

bool OutputFile::close() {
    if (file_ == nullptr) return false;
    // Read before fclose, which ends the stream; fclose can itself fail while flushing buffered
    // bytes.
    const bool flushed = std::ferror(file_) == 0;
    const bool ok = std::fclose(file_) == 0 && flushed;
    closed_ = ok;
    if (!ok) {
        std::remove(path_.c_str());
        closed_ = true;
    }
    return ok;
}
