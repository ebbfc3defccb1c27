#pragma once
// A file written by the tool: opened for writing, closed with its result checked, and removed
// again when the writing failed, so that no partial picture is left behind.

#include <cstddef>
#include <cstdio>
#include <string>

class OutputFile {
public:
    explicit OutputFile(const char* path);
    ~OutputFile(); // removes the file unless close() succeeded
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::FILE* get() const { return file_; }
    bool write(const void* bytes, size_t count);
    // Flushes and closes; false when any write failed.
    bool close();

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    bool closed_ = false;
};
