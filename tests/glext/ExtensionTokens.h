#pragma once
// The test's own reading of an extension string: its white-space separated names.

#include <set>
#include <sstream>
#include <string>

inline std::set<std::string> extensionTokens(const char* list) {
    std::set<std::string> tokens;
    std::istringstream stream(list != nullptr ? list : "");
    for (std::string token; stream >> token;) tokens.insert(token);
    return tokens;
}
