#pragma once
// Paths may be written with '\\' as the separator; on this system each one stands for '/'.

#include <algorithm>
#include <string>

inline std::string forwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
