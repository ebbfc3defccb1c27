#pragma once
// Little helpers the benchmarks share to build files byte by byte and hand them to loaders.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/FileData.h"
#include "support/LittleEndian.h"

namespace benchsupport {

using Bytes = std::vector<uint8_t>;

using littleendian::put16;
using littleendian::put32;

// A copy of the bytes in a C-heap buffer that the FileData takes over, as a loader gets them.
inline std::unique_ptr<FileData> fileOf(const Bytes& bytes) { return copyToFileData(bytes.data(), bytes.size()); }

inline bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool good = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && good;
}

} // namespace benchsupport
