#pragma once
// A whole file's bytes in one C-heap buffer, with a read position and the name it was read under.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class FileData {
public:
    // Reads the whole file; on any failure the object is left empty (isOk() false).
    explicit FileData(const char* path);
    // Takes over a buffer from the C heap (malloc/calloc); nothing is copied. No buffer or a
    // negative count gives a byte count of 0.
    FileData(void* buffer, int32_t byteCount);
    ~FileData();

    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;

    bool isOk() const { return contents != nullptr; }
    int32_t getLength() const { return byteCount; }
    const std::string& getName() const { return name; }

    // contents + offset when 0 <= offset < byteCount, null otherwise.
    uint8_t* getPtr(int32_t offset) const;
    // contents + pos, unchecked; just past the last byte at the end of the data.
    uint8_t* getCurrentPtr() const { return contents + pos; }
    int32_t getPosition() const { return pos; }
    // The bytes from pos to the end of the data.
    size_t bytesLeft() const { return pos < byteCount ? static_cast<size_t>(byteCount - pos) : 0; }

    int32_t seek(int32_t position);
    int32_t skip(int32_t delta);
    // The byte at pos (0..255) and pos advances, or -1 at the end of the data.
    int getByte();
    // Copies min(count, what is left) bytes; -1 at the end of the data or for a negative count.
    int getBytes(void* destination, int32_t count);
    // Reads up to the delimiter (CR followed by LF ends one line); false only at the end of the data.
    bool getString(std::string& destination, uint8_t delimiter);

private:
    int32_t clampPosition(int64_t position) const;

    uint8_t* contents = nullptr;
    int32_t byteCount = 0;
    int32_t pos = 0;
    std::string name;
};

// A FileData over a C-heap copy of the bytes, as the file sources hand files over (no name);
// null when the copy cannot be allocated or the count is 2 GiB or more, which no FileData holds.
std::unique_ptr<FileData> copyToFileData(const void* bytes, size_t size);
