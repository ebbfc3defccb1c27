#pragma once
// a.txt of an archive through the kit's own helpers, for the process tests.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/internal/RarHelperCalls.h"

namespace rarprocess {

// The member's bytes, or "<failed>".
inline std::string served(const std::string& archive) {
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    if (extractFile(&buffer, &size, "a.txt", archive.c_str(), "") == 0) return "<failed>";
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

} // namespace rarprocess
