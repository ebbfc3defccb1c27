#pragma once
// The lines loadTextureImage and the texture makers print themselves ("Cannot load ...", "No
// loader for ... !!!"), picked out of captured stderr without the image libraries' warnings.

#include <algorithm>
#include <string>

namespace testsupport {

inline std::string loadMessagesIn(const std::string& captured) {
    std::string kept;
    size_t start = 0;
    while (start < captured.size()) {
        const size_t end = std::min(captured.find('\n', start), captured.size() - 1) + 1;
        const std::string line = captured.substr(start, end - start);
        if (line.rfind("Cannot load \"", 0) == 0 || line.rfind("No loader for ", 0) == 0) kept += line;
        start = end;
    }
    return kept;
}

} // namespace testsupport
