#pragma once
// A bounded view of outside bytes. Every getter returns 0 past the end and sets a flag, so a
// parser reads a header freely and checks ok() once afterwards; nothing reads out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(bytes ? size : 0) {}

    bool ok() const { return !overrun_; }
    size_t position() const { return position_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - position_; }
    // Pointer to the current byte; valid for remaining() bytes.
    const uint8_t* current() const { return bytes_ + position_; }

    // Moves to an absolute offset; past the end it stops at the end and the reader fails.
    void seek(size_t offset) {
        if (offset > size_) {
            overrun_ = true;
            offset = size_;
        }
        position_ = offset;
    }
    void skip(size_t count) { seek(count > remaining() ? size_ + 1 : position_ + count); }
    bool has(size_t count) const { return count <= remaining(); }

    uint8_t u8() {
        if (!has(1)) return fail<uint8_t>();
        return bytes_[position_++];
    }
    uint16_t u16le() {
        if (!has(2)) return fail<uint16_t>();
        const uint8_t* p = bytes_ + position_;
        position_ += 2;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    uint32_t u32le() {
        if (!has(4)) return fail<uint32_t>();
        const uint8_t* p = bytes_ + position_;
        position_ += 4;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    int32_t s32le() { return static_cast<int32_t>(u32le()); }
    // Copies count bytes, or fails and copies nothing when fewer are left.
    bool copy(void* destination, size_t count) {
        if (!has(count)) {
            fail<int>();
            return false;
        }
        if (count > 0) std::memcpy(destination, bytes_ + position_, count);
        position_ += count;
        return true;
    }

private:
    template <typename T> T fail() {
        overrun_ = true;
        position_ = size_;
        return T(0);
    }

    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
    bool overrun_ = false;
};

// Fields at a known offset of a buffer already checked to be long enough.
inline uint16_t readU16le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t readU32le(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// Big-endian, as PNG stores its fields.
inline uint32_t readU32be(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
