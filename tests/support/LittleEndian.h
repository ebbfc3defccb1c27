#pragma once
// Little-endian fields for files built byte by byte: appended to a std::string or a byte
// vector, or written at an offset of one (or of a buffer) that is already long enough.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace littleendian {

template <class Out> void put8(Out& out, uint32_t value) {
    out.push_back(static_cast<typename Out::value_type>(value & 0xFF));
}
template <class Out> void put16(Out& out, uint32_t value) {
    put8(out, value);
    put8(out, value >> 8);
}
template <class Out> void put32(Out& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

template <class Out> void put16(Out& out, size_t offset, uint32_t value) {
    using Byte = std::remove_reference_t<decltype(out[offset])>;
    out[offset] = static_cast<Byte>(value & 0xFF);
    out[offset + 1] = static_cast<Byte>((value >> 8) & 0xFF);
}
template <class Out> void put32(Out& out, size_t offset, uint32_t value) {
    put16(out, offset, value & 0xFFFF);
    put16(out, offset + 2, value >> 16);
}

} // namespace littleendian
